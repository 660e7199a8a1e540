// The GUI's memory bitmaps: transparent blits, rows taken from DIBs, DIB read-back and stretches.

#include "ui/toolkit/GdiBitmap.h"
#include "tests/ui/toolkit/ToolkitFiles.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/DibImage.h"

#include <gtest/gtest.h>

using namespace toolkittest;

namespace {

// Checks GdiBitmap by drawing into it and blitting it to a Canvas, whose pixels are read back as
// 0x00RRGGBB words and compared with Picture values. MakeRow builds a one-row compatible bitmap
// one pixel at a time with Fill. Column builds a one-column 24-bit DIB block row by row in either
// orientation. Each test frees the DIB blocks it makes with GlobalFree. kKey is the colour the
// transparency cases leave out.
const COLORREF kKey = RGB(255, 0, 255);

// A one-row bitmap of the given colours (COLORREF).
void MakeRow(GdiBitmap& bitmap, const std::vector<COLORREF>& colours)
{
    ASSERT_TRUE(bitmap.CreateCompatible(int(colours.size()), 1));
    for (size_t x = 0; x < colours.size(); ++x) {
        // Each Fill covers the one-pixel rectangle at column x.
        const RECT pixel {LONG(x), 0, LONG(x + 1), 1};
        bitmap.Fill(colours[x], &pixel);
    }
}

// A DIB block of one column whose rows from the top are `rows` (0x00RRGGBB).
HGLOBAL Column(const std::vector<uint32_t>& rows, bool topDown)
{
    const int count = int(rows.size());
    // A negative height makes a top-down DIB. RowFromTop(r) is the r-th row from the top, so rows
    // keeps the same order in both orientations.
    HGLOBAL block = NewDibBlock(1, topDown ? -count : count, 24);
    DibLock lock(block);
    for (int r = 0; r < count; ++r) {
        uint8_t* p = lock.RowFromTop(r);
        // 24-bit DIB pixels are stored blue, green, red, so the low byte of 0x00RRGGBB goes first.
        p[0] = uint8_t(rows[size_t(r)]);
        p[1] = uint8_t(rows[size_t(r)] >> 8);
        p[2] = uint8_t(rows[size_t(r)] >> 16);
    }
    return block;
}

} // namespace

TEST(GdiBitmap, TransparentBlitLeavesTheKeyColourOut)
{
    struct Case {
        const char* name;
        COLORREF transparent;
        COLORREF destText, destBackground; // what the caller left in the destination DC
        std::vector<uint32_t> expected; // destination row, 0x00RRGGBB
    };
    // The source row has 5 pixels. Blit copies 4 of them from source x 1 to canvas x 1, so canvas
    // pixels 0 and 5 keep the green fill. With no transparent colour, the key pixels are copied.
    // With kKey set they are left out and the green shows through, whatever text and background
    // colours the destination DC holds, and those colours are left as they were.
    const Case cases[] = {
        {"no transparent colour", CLR_INVALID, RGB(0, 0, 0), RGB(255, 255, 255),
            {0x00FF00, 0xFF00FF, 0xFF0000, 0xFF00FF, 0x0000FF, 0x00FF00}},
        {"key left out", kKey, RGB(0, 0, 0), RGB(255, 255, 255),
            {0x00FF00, 0x00FF00, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00}},
        {"key left out whatever the destination's colours", kKey, RGB(255, 255, 255), RGB(0, 0, 0),
            {0x00FF00, 0x00FF00, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GdiBitmap source;
        MakeRow(source, {RGB(9, 9, 9), kKey, RGB(255, 0, 0), kKey, RGB(0, 0, 255)});
        source.SetTransparentColour(c.transparent);
        Canvas canvas(6, 1, 0x00FF00);
        SetTextColor(canvas.dc(), c.destText);
        SetBkColor(canvas.dc(), c.destBackground);
        ASSERT_TRUE(source.Blit(canvas.dc(), 1, 0, 4, 1, 1, 0, SRCCOPY));
        EXPECT_EQ(Picture {c.expected}, canvas.Rgb());
        EXPECT_EQ(c.destText, GetTextColor(canvas.dc()));
        EXPECT_EQ(c.destBackground, GetBkColor(canvas.dc()));
    }
}

TEST(GdiBitmap, DibRowsAreTakenFromTheTopAndClamped)
{
    struct Case {
        int first, count;
        std::vector<uint32_t> expected;
    };
    const std::vector<uint32_t> rows = {0x111111, 0x222222, 0x333333, 0x444444};
    // CreateFromDibRows takes count rows from first, counted from the top, and a count of 0 runs
    // to the end. first is clamped to 0 .. 3 and count to the rows that remain, so (9, 0) gives
    // the last row and (-2, 1) the first.
    const Case cases[] = {
        {0, 0, rows},
        {1, 2, {0x222222, 0x333333}},
        {2, 0, {0x333333, 0x444444}},
        {3, 5, {0x444444}},
        {9, 0, {0x444444}}, // beyond the picture: the last row only
        {-2, 1, {0x111111}},
    };
    // Both orientations must give the same rows.
    for (bool topDown : {false, true}) {
        HGLOBAL dib = Column(rows, topDown);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << (topDown ? "top-down" : "bottom-up") << " from " << c.first << " count " << c.count);
            GdiBitmap bitmap;
            ASSERT_TRUE(bitmap.CreateFromDibRows(dib, c.first, c.count));
            ASSERT_EQ(1, bitmap.Width());
            ASSERT_EQ(int(c.expected.size()), bitmap.Height());
            Canvas canvas(1, bitmap.Height(), 0);
            bitmap.Blit(canvas.dc(), 0, 0, 1, bitmap.Height(), 0, 0, SRCCOPY);
            for (int y = 0; y < bitmap.Height(); ++y)
                EXPECT_EQ(c.expected[size_t(y)], canvas.At(0, y)) << "row " << y;
        }
        GlobalFree(dib);
    }
}

TEST(GdiBitmap, ReadsIntoDibsBottomUpOrTopDown)
{
    GdiBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatible(1, 2));
    const RECT top {0, 0, 1, 1}, bottom {0, 1, 1, 2};
    bitmap.Fill(RGB(255, 0, 0), &top);
    bitmap.Fill(RGB(0, 0, 255), &bottom);

    // Whichever way ReadInto is asked to write, the block reads back as 24 bits with biHeight 2.
    // That makes it bottom-up, so with topDown false the first row in memory is the blue bottom
    // row. With topDown true the red top row comes first.
    HGLOBAL dib = bitmap.ToDib(8);
    for (bool topDown : {false, true}) {
        ASSERT_TRUE(bitmap.ReadInto(dib, topDown));
        DibLock lock(dib);
        ASSERT_TRUE(lock.Valid());
        EXPECT_EQ(24, lock.Bits());
        EXPECT_EQ(2, lock.Header()->biHeight) << "the block keeps its own orientation";
        const uint8_t* first = lock.Pixels(); // the first row in memory, B G R
        EXPECT_EQ(topDown ? 0 : 255, first[0]);
        EXPECT_EQ(topDown ? 255 : 0, first[2]);
    }
    GlobalFree(dib);
    GdiBitmap empty;
    // A bitmap that was never created gives no DIB.
    EXPECT_EQ(nullptr, empty.ToDib(24));
}

TEST(GdiBitmap, StretchesWithTheGivenModeAndPutsTheOldModeBack)
{
    GdiBitmap source;
    MakeRow(source, {RGB(255, 0, 0), RGB(0, 0, 255)});
    Canvas canvas(5, 2, 0);
    SetStretchBltMode(canvas.dc(), HALFTONE);
    const RECT wide {0, 0, 4, 2};
    // The 2-pixel row stretched into 4 x 2 with COLORONCOLOR doubles each pixel in both directions
    // and leaves column 4 black. The DC's HALFTONE mode is restored afterwards.
    ASSERT_TRUE(source.StretchRect(canvas.dc(), &wide, nullptr, SRCCOPY, COLORONCOLOR));
    EXPECT_EQ(HALFTONE, GetStretchBltMode(canvas.dc()));
    const std::vector<uint32_t> row = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0};
    EXPECT_EQ((Picture {row, row}), canvas.Rgb());

    // The same size is a plain copy at the bitmap's own place.
    Canvas same(3, 1, 0);
    // With no rectangles, the bitmap is copied at its own 2 x 1 size at (0, 0), so the third pixel
    // stays black.
    ASSERT_TRUE(source.StretchRect(same.dc(), nullptr, nullptr, SRCCOPY, COLORONCOLOR));
    EXPECT_EQ((Picture {{0xFF0000, 0x0000FF, 0}}), same.Rgb());
}

TEST(GdiBitmap, CopiesOfItselfAndReleaseLeaveItConsistent)
{
    GdiBitmap bitmap;
    MakeRow(bitmap, {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)});
    // Copying from itself, starting at x 1, two pixels wide, replaces the bitmap with a 2 x 1
    // bitmap that holds the old pixels 1 and 2.
    ASSERT_TRUE(bitmap.CreateCopyOf(bitmap, 2, 0, 1, 0, SRCCOPY));
    EXPECT_EQ(2, bitmap.Width());
    EXPECT_EQ(1, bitmap.Height());
    Canvas canvas(2, 1, 0);
    bitmap.Blit(canvas.dc(), 0, 0, 2, 1, 0, 0, SRCCOPY);
    EXPECT_EQ((Picture {{0x040506, 0x070809}}), canvas.Rgb());

    bitmap.SetTransparentColour(kKey);
    // Release clears the DC and the size and sets the transparent colour back to CLR_INVALID. A
    // copy from an empty bitmap then fails.
    bitmap.Release();
    EXPECT_EQ(nullptr, bitmap.Dc());
    EXPECT_EQ(0, bitmap.Width());
    EXPECT_EQ(CLR_INVALID, bitmap.TransparentColour());
    EXPECT_FALSE(bitmap.CreateCopyOf(GdiBitmap(), 0, 0, 0, 0, SRCCOPY));
}
