// Window DCs and window regions, against a stand-in for the window layer.

#include "platform/win32/GdiWindowDC.h"
#include "platform/win32/gdi/WindowLink.h"
#include "platform/win32/gdi/WindowRegion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Stands in for the window layer. Constructing one installs it through SetWindowLink, and
// destroying it restores the link that was there before, so instances must be destroyed in reverse
// order of creation.
class FakeWindows : public platform::gdi::WindowLink {
public:
    FakeWindows() { m_previous = platform::gdi::SetWindowLink(this); }
    ~FakeWindows() override { platform::gdi::SetWindowLink(m_previous); }

    HWND Add(int width, int height)
    {
        // Handles step by 0x10 from 0x1000 for each window added, so each is distinct and none
        // equals the 0x9999 the tests use for an unknown window. Every picture starts opaque
        // black.
        HWND hwnd = reinterpret_cast<HWND>(uintptr_t(0x1000 + 0x10 * m_windows.size()));
        Window& w = m_windows[hwnd];
        w.pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
        w.picture.pixels = w.pixels.data();
        w.picture.width = width;
        w.picture.height = height;
        return hwnd;
    }
    void Resize(HWND hwnd, int width, int height)
    {
        Window& w = m_windows[hwnd];
        w.pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
        // Refills and re-points the picture, as a resize would. The vector may move, so a DC has
        // to fetch the picture again through PictureOf rather than keep the old pointer.
        w.picture.pixels = w.pixels.data();
        w.picture.width = width;
        w.picture.height = height;
    }
    uint32_t Pixel(HWND hwnd, int x, int y)
    {
        return m_windows[hwnd].pixels[size_t(y * m_windows[hwnd].picture.width + x)];
    }
    int Changes(HWND hwnd) { return m_windows[hwnd].changes; }

    // Returns a pointer into a std::map node, which stays valid while other windows are added.
    // Unknown handles give nullptr.
    platform::WindowPicture* PictureOf(HWND hwnd) override
    {
        auto found = m_windows.find(hwnd);
        return found == m_windows.end() ? nullptr : &found->second.picture;
    }
    // Only counts reports; the tests read the count through Changes to see when a DC or a region
    // reported a change.
    void PictureChanged(HWND hwnd) override { ++m_windows[hwnd].changes; }
    SDL_Window* NativeWindowOf(HWND) override { return nullptr; }
    bool ClientAreaInNative(HWND, RECT*) override { return false; }

private:
    struct Window {
        std::vector<uint32_t> pixels;
        platform::WindowPicture picture;
        int changes = 0;
    };
    std::map<HWND, Window> m_windows;
    platform::gdi::WindowLink* m_previous = nullptr;
};

} // namespace

TEST(WindowDc, DrawsIntoTheWindowPictureAndReportsTheChangeWhenClosed)
{
    FakeWindows windows;
    HWND hwnd = windows.Add(8, 4);
    HDC dc = platform::OpenWindowDC(hwnd);
    ASSERT_NE(dc, nullptr);
    // GDI rectangles exclude the right and bottom edges, so this fills x 2..3 and y 1..2. Only the
    // low 24 bits are compared, so the written alpha is not checked.
    RECT r {2, 1, 4, 3};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(windows.Pixel(hwnd, 2, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(windows.Pixel(hwnd, 1, 1), 0xFF000000u);

    // The picture may be replaced while the DC is open (a resize): drawing follows it.
    windows.Resize(hwnd, 10, 10);
    // Reaches past the new 10 x 10 picture. Only (9, 9) lies inside, so the fill must be clipped
    // to the picture the DC finds now.
    RECT corner {9, 9, 20, 20};
    FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(windows.Pixel(hwnd, 9, 9) & 0xFFFFFF, 0xFFFFFFu);

    // Drawing alone reports nothing; the change is reported once, when the DC is closed.
    EXPECT_EQ(windows.Changes(hwnd), 0);
    EXPECT_FALSE(DeleteDC(dc)); // released, not deleted
    // Closing with a handle other than the one the DC was opened for fails and leaves the DC open,
    // since the next close still succeeds.
    EXPECT_EQ(platform::CloseWindowDC(reinterpret_cast<HWND>(0x9999), dc), 0);
    EXPECT_EQ(platform::CloseWindowDC(hwnd, dc), 1);
    EXPECT_EQ(windows.Changes(hwnd), 1);
    EXPECT_EQ(platform::CloseWindowDC(hwnd, dc), 0);

    // A DC that drew nothing changes nothing; no window, no DC.
    HDC idle = platform::OpenWindowDC(hwnd);
    EXPECT_EQ(platform::CloseWindowDC(hwnd, idle), 1);
    EXPECT_EQ(windows.Changes(hwnd), 1);
    EXPECT_EQ(platform::OpenWindowDC(reinterpret_cast<HWND>(0x9999)), nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    // The memory DC was not opened by OpenWindowDC, so closing it as a window DC fails, and it is
    // deleted the normal way.
    EXPECT_EQ(platform::CloseWindowDC(nullptr, memory), 0);
    DeleteDC(memory);
}

TEST(WindowDc, ScreenDcIsThirtyTwoBitsAndKeepsNothing)
{
    HDC screen = platform::OpenWindowDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    RECT r {0, 0, 10, 10};
    EXPECT_NE(FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    EXPECT_FALSE(BitBlt(memory, 0, 0, 2, 2, screen, 0, 0, SRCCOPY)); // nothing to read
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr); // bitmaps go into memory DCs only
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EXPECT_EQ(platform::CloseWindowDC(nullptr, screen), 1);
}

TEST(WindowRegion, TheWindowTakesTheRegion)
{
    FakeWindows windows;
    HWND hwnd = windows.Add(20, 20);
    HRGN region = CreateRectRgn(0, 0, 10, 10);
    HRGN hole = CreateRectRgn(2, 2, 4, 4);
    // Cutting the 2..4 hole out of the 10 x 10 square leaves three bands: rows 0..2 whole, rows
    // 2..4 split into a left and a right piece, and rows 4..10 whole. Those are the four
    // rectangles checked below.
    CombineRgn(region, region, hole, RGN_DIFF);
    DeleteObject(hole);

    EXPECT_EQ(SetWindowRgn(reinterpret_cast<HWND>(0x9999), region, TRUE), 0);
    EXPECT_EQ(OffsetRgn(region, 0, 0), COMPLEXREGION); // still the caller's after a failure
    ASSERT_NE(SetWindowRgn(hwnd, region, TRUE), 0);
    EXPECT_EQ(windows.Changes(hwnd), 1);
    EXPECT_FALSE(DeleteObject(region)); // the window owns it now
    std::vector<RECT> rects;
    ASSERT_TRUE(platform::WindowRegionRects(hwnd, &rects));
    EXPECT_EQ(rects.size(), 4u);

    // A null region removes the window's region, so WindowRegionRects then has nothing to list.
    ASSERT_NE(SetWindowRgn(hwnd, nullptr, FALSE), 0);
    EXPECT_FALSE(platform::WindowRegionRects(hwnd, &rects));
    HRGN again = CreateRectRgn(0, 0, 5, 5);
    ASSERT_NE(SetWindowRgn(hwnd, again, FALSE), 0);
    platform::ForgetWindowRegion(hwnd);
    EXPECT_FALSE(platform::WindowRegionRects(hwnd, nullptr));
}
