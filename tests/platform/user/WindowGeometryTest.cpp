// Window geometry: frames by style, child areas inside their top-level window, and the window
// picture that follows the client size.

#include "platform/win32/NativeWindow.h"
#include "platform/win32/user/FullScreen.h"
#include "tests/platform/user/RecordingWindow.h"

#include <gtest/gtest.h>

namespace {

using tmtest::RecordingWindow;

TEST(WindowGeometry, FramesByStyle)
{
    struct Case {
        DWORD style;
        bool grows;
    } cases[] = {
        {0x50000000, false}, // preview child: nothing to add
        {0x800A0000, false}, // configuration pop-up without border
        {0x90080000, false}, // full screen
        {0x90C00000, true}, // captioned run window
        {0x10CE0000, true}, // captioned, resizable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The rectangle counts as grown when any edge moves off 0,0,640,480; all four edges are
        // compared so that a frame added on only one side is still caught.
        RECT rect {0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRect(&rect, c.style, FALSE));
        EXPECT_EQ(rect.left != 0 || rect.top != 0 || rect.right != 640 || rect.bottom != 480, c.grows);
        if (!c.grows)
            continue;
        // A window made with the adjusted size has exactly the client size asked for.
        RecordingWindow window(c.style & ~WS_VISIBLE, rect.right - rect.left, rect.bottom - rect.top);
        RECT client {};
        // GetClientRect puts the client's top-left at 0,0, so right and bottom are the client
        // width and height, which must equal the 640x480 the rectangle was adjusted for.
        ASSERT_TRUE(GetClientRect(window.hwnd(), &client));
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(client.bottom, 480);
    }
}

TEST(WindowGeometry, ChildIsAnAreaOfItsTopLevelWindow)
{
    // The pop-up is 300x200 with its top-left at screen 40,30; the child is 100x50 at 20,10 inside
    // it, and the expected values below are built from these numbers.
    RecordingWindow top(WS_POPUP | WS_VISIBLE, 300, 200, nullptr, 40, 30);
    RecordingWindow child(WS_CHILD | WS_VISIBLE, 100, 50, top.hwnd(), 20, 10);
    EXPECT_EQ(GetParent(child.hwnd()), top.hwnd());
    RECT area {};
    // The area is the child's rectangle in the top-level window's client coordinates: 20,10 to
    // 20+100=120 and 10+50=60.
    ASSERT_TRUE(platform::ClientAreaInNative(child.hwnd(), &area));
    EXPECT_EQ(area.left, 20);
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.right, 120);
    EXPECT_EQ(area.bottom, 60);
    POINT p {1, 2};
    // The screen point adds both origins to the client point: 40+20+1=61 and 30+10+2=42. This only
    // works because the frameless pop-up's client origin is its window origin.
    ASSERT_TRUE(ClientToScreen(child.hwnd(), &p));
    EXPECT_EQ(p.x, 40 + 20 + 1);
    EXPECT_EQ(p.y, 30 + 10 + 2);
    RECT rect {};
    // The window rectangle is in screen coordinates: left is 40+20=60 and bottom is 30+10+50=90.
    ASSERT_TRUE(GetWindowRect(child.hwnd(), &rect));
    EXPECT_EQ(rect.left, 60);
    EXPECT_EQ(rect.bottom, 90);
}

TEST(WindowGeometry, PictureFollowsTheClientSize)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, 64, 32);
    platform::WindowPicture* picture = platform::PictureOf(window.hwnd());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->height, 32);
    // A marker pixel is written before the resize, so the check after it can tell that existing
    // content was kept.
    picture->pixels[0] = 0xFF112233u;
    const uint64_t serial = picture->serial;
    // The serial only has to grow, so the check compares with greater-than and does not require an
    // increment of exactly one.
    platform::PictureChanged(window.hwnd());
    EXPECT_GT(picture->serial, serial);

    ASSERT_TRUE(SetWindowPos(window.hwnd(), nullptr, 0, 0, 80, 40, SWP_NOMOVE | SWP_NOZORDER));
    bool sized = false;
    // WM_SIZE carries the width in the low word of lParam and the height in the high word, so only
    // a message for the new 80x40 client matches.
    for (auto r : window.Messages())
        sized |= r.message == WM_SIZE && r.lParam == MAKELPARAM(80, 40);
    EXPECT_TRUE(sized);
    // The picture is looked up again after the resize rather than relying on the pointer fetched
    // before it.
    picture = platform::PictureOf(window.hwnd());
    EXPECT_EQ(picture->width, 80);
    EXPECT_EQ(picture->height, 40);
    EXPECT_EQ(picture->pixels[0], 0xFF112233u) << "what was drawn stays where it fits";
    // A handle value that was never made into a window yields null instead of a picture.
    EXPECT_EQ(platform::PictureOf(reinterpret_cast<HWND>(static_cast<uintptr_t>(12345))), nullptr);
}

TEST(WindowGeometry, StyleSwapAndShowStates)
{
    RecordingWindow window(0x10CE0000, 400, 300);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window.hwnd(), GWL_STYLE)), 0x10CE0000u);
    // The style is swapped for the frameless style after creation, so the whole 400-wide window
    // becomes client area.
    SetWindowLongA(window.hwnd(), GWL_STYLE, static_cast<LONG>(0x90080000));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window.hwnd(), GWL_STYLE)), 0x90080000u);
    RECT client {};
    GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(client.right, 400) << "no frame left: the client fills the window";

    // Messages recorded before this point are not expected in the list checked below, so only the
    // size messages from minimizing and restoring are counted.
    window.Clear();
    ShowWindow(window.hwnd(), SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window.hwnd()));
    ShowWindow(window.hwnd(), SW_RESTORE);
    EXPECT_FALSE(IsIconic(window.hwnd()));
    std::vector<WPARAM> sizes;
    for (auto r : window.Messages()) {
        if (r.message == WM_SIZE)
            sizes.push_back(r.wParam);
    }
    // Each show-state change must give exactly one WM_SIZE, in order: first minimized, then
    // restored.
    const std::vector<WPARAM> expected = {SIZE_MINIMIZED, SIZE_RESTORED};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(platform::NativeWindowOf(window.hwnd()) != nullptr, true);
}

} // namespace

namespace {

TEST(WindowGeometry, FullScreenTakesTheModeAndGivesTheWindowBack)
{
    using tmtest::RecordingWindow;
    // The window is captioned, with a 400x300 outer size at screen 50,60.
    RecordingWindow window(0x90C00000, 400, 300, nullptr, 50, 60);
    RECT windowed {};
    // The windowed outer rectangle is saved so that every edge can be compared after leaving full
    // screen.
    GetWindowRect(window.hwnd(), &windowed);
    ASSERT_TRUE(platform::SetWindowFullScreen(window.hwnd(), true, 800, 600, 0));
    RECT client {};
    GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    POINT origin {};
    // The client origin maps to screen 0,0, so the frame is gone and the 800x600 client starts at
    // the top-left of the mode.
    ClientToScreen(window.hwnd(), &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    std::vector<UINT> messages;
    // Only sizing messages are kept. Going full screen must send a single WM_SIZE with no
    // enter/exit size-move pair around it.
    for (auto r : window.Messages()) {
        if (r.message == WM_SIZE || r.message == WM_ENTERSIZEMOVE || r.message == WM_EXITSIZEMOVE)
            messages.push_back(r.message);
    }
    EXPECT_EQ(messages, std::vector<UINT> {WM_SIZE}) << "no size-move frame: the program did not drag";
    tmtest::PumpMessages();

    // Leaving full screen passes zero sizes, and the window must return exactly to all four saved
    // edges.
    ASSERT_TRUE(platform::SetWindowFullScreen(window.hwnd(), false, 0, 0, 0));
    RECT back {};
    GetWindowRect(window.hwnd(), &back);
    EXPECT_EQ(back.left, windowed.left);
    EXPECT_EQ(back.top, windowed.top);
    EXPECT_EQ(back.right, windowed.right);
    EXPECT_EQ(back.bottom, windowed.bottom);
}

} // namespace
