// Device contexts, objects and the shapes drawn with pens and brushes.

#include "tests/platform/gdi/GdiTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

using gditest::Canvas;

TEST(Lines, RunFromTheCurrentPointAndStopBeforeTheEndPoint)
{
    struct Case {
        POINT from, to;
        int pixels;
    };
    const Case cases[] = {
        {{1, 1}, {6, 1}, 5},
        {{6, 2}, {1, 2}, 5},
        {{3, 0}, {3, 4}, 4},
        {{0, 0}, {4, 4}, 4},
        {{2, 2}, {2, 2}, 0},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ previous = SelectObject(canvas.dc(), pen);
        POINT old {};
        MoveToEx(canvas.dc(), c.from.x, c.from.y, &old);
        ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
        // This counts the pixels that are not white across the whole canvas.
        EXPECT_EQ(canvas.InkIn(RECT {0, 0, 8, 8}, RGB(255, 255, 255)), c.pixels);
        // Both ends are checked only when something was drawn, since a zero-length line leaves the
        // start pixel blank.
        if (c.pixels) {
            EXPECT_EQ(canvas.At(c.from.x, c.from.y), RGB(255, 0, 0));
            EXPECT_EQ(canvas.At(c.to.x, c.to.y), RGB(255, 255, 255));
        }
        // The end point becomes the current point.
        MoveToEx(canvas.dc(), 0, 0, &old);
        EXPECT_EQ(old.x, c.to.x);
        EXPECT_EQ(old.y, c.to.y);
        SelectObject(canvas.dc(), previous);
        DeleteObject(pen);
    }
}

TEST(Shapes, FillFrameAndInvertRectangles)
{
    Canvas canvas(6, 5, RGB(0, 0, 0));
    RECT all {0, 0, 6, 5}, inner {1, 1, 5, 4};
    EXPECT_NE(FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    // A count of 0 against white means every pixel is now white; the hollow brush that follows
    // must leave them unchanged.
    EXPECT_EQ(canvas.InkIn(all, RGB(255, 255, 255)), 0);
    EXPECT_NE(FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH))), 0);
    EXPECT_EQ(canvas.InkIn(all, RGB(255, 255, 255)), 0);

    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_NE(FrameRect(canvas.dc(), &inner, blue), 0);
    // The frame around the 4 x 3 rectangle covers 12 pixels less its 2 x 1 interior, which is 10.
    EXPECT_EQ(canvas.InkIn(all, RGB(255, 255, 255)), 10); // the 4 x 3 ring
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(4, 3), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));

    EXPECT_TRUE(InvertRect(canvas.dc(), &inner));
    // Inverting flips every bit, so blue (0, 0, 255) becomes (255, 255, 0) and white becomes
    // black; a second inversion restores them.
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 0));
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0));
    EXPECT_TRUE(InvertRect(canvas.dc(), &inner));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));
    DeleteObject(blue);

    // An opaque ExtTextOut with no text fills in the background colour.
    SetBkColor(canvas.dc(), RGB(10, 20, 30));
    EXPECT_TRUE(ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE, &inner, "", 0, nullptr));
    EXPECT_EQ(canvas.At(2, 2), RGB(10, 20, 30));
    // Only the rectangle passed in is filled; (0, 0) lies outside it.
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
}

TEST(Objects, SelectionReturnsThePreviousObjectAndSaveDcRestoresState)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HFONT font = CreateFontA(
        -20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0x12, "Arial");
    HGDIOBJ stockPen = SelectObject(dc, red);
    EXPECT_EQ(stockPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, stockPen), red);

    SetTextColor(dc, RGB(1, 2, 3));
    const int level = SaveDC(dc);
    // The first save returns level 1.
    EXPECT_EQ(level, 1);
    HGDIOBJ systemFont = SelectObject(dc, font);
    EXPECT_EQ(systemFont, GetStockObject(SYSTEM_FONT));
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(dc), 2);
    // -1 drops the most recent save (level 2); restoring level 1 then brings back the text colour,
    // the background mode and the system font as they were at that save.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_FALSE(RestoreDC(dc, 1)); // nothing saved any more
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // The font selected after the first save is gone, so selecting it again returns the system
    // font.
    EXPECT_EQ(SelectObject(dc, font), systemFont);

    DeleteObject(red);
    DeleteDC(dc);
    DeleteObject(font);
}

TEST(Objects, HandlesEndCleanly)
{
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ previous = SelectObject(a, bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr); // a bitmap is in one DC at a time
    EXPECT_FALSE(DeleteObject(bitmap)); // nor deleted while selected
    SelectObject(a, previous);
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    SelectObject(b, previous);
    EXPECT_TRUE(DeleteObject(bitmap));
    // Once deleted, the handle can neither be deleted again nor selected.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(a, bitmap), nullptr);

    // A font deleted while selected keeps drawing until it is replaced; its handle ends at once.
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ systemFont = SelectObject(a, font);
    EXPECT_TRUE(DeleteObject(font));
    SIZE size {};
    EXPECT_TRUE(GetTextExtentPoint32A(a, "abc", 3, &size));
    EXPECT_GT(size.cx, 0);
    // Replacing the deleted font still returns its handle; after that the handle is dead, as the
    // next check shows.
    EXPECT_EQ(SelectObject(a, systemFont), font);
    EXPECT_EQ(SelectObject(a, font), nullptr);

    // Handles are not reused, so a stale one never reaches a newer object.
    HBRUSH newer = CreateSolidBrush(RGB(1, 1, 1));
    EXPECT_NE(static_cast<void*>(newer), static_cast<void*>(font));
    EXPECT_TRUE(DeleteObject(newer));

    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects stay
    RECT r {0, 0, 1, 1};
    EXPECT_NE(FillRect(a, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    EXPECT_FALSE(DeleteObject(a)); // DCs go with DeleteDC
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(a));
    EXPECT_TRUE(DeleteDC(b));
    // Once the DC is deleted, queries on its handle return CLR_INVALID.
    EXPECT_EQ(GetTextColor(a), CLR_INVALID);
}
