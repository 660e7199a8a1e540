// The "disable the Windows key" option on the virtual desktop: while the saver's window has the
// focus its keyboard is grabbed, so the desktop never sees the Windows key; released, it is free.

#include "services/KeyboardInput.h"
#include "tests/e2e/XTools.h"
#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsKeyE2E, TheKeyboardIsGrabbedWhileTheOptionHoldsIt)
{
    static const bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "WindowsKeyTest";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND window = CreateWindowExA(0, "WindowsKeyTest", "Windows key test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
        40, 40, 320, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    tmtest::PumpUntil([] { return false; }, 300);
    const std::vector<unsigned long> ids = tmtest::WindowsTitled("Windows key test");
    ASSERT_FALSE(ids.empty());
    tmtest::Output("xdotool windowfocus --sync " + std::to_string(ids[0]));
    tmtest::PumpUntil([] { return false; }, 300);

    tmtest::XTestDisplay other;
    ASSERT_TRUE(other.IsOpen());
    EXPECT_FALSE(other.KeyboardGrabbedElsewhere());
    KeyboardInput keyboard;
    ASSERT_EQ(keyboard.Create(window, false, true, true), S_OK);
    EXPECT_TRUE(tmtest::PumpUntil([&] { return other.KeyboardGrabbedElsewhere(); }, 10000));

    // Without the option the same keyboard leaves the desktop its keys.
    ASSERT_EQ(keyboard.Create(window, false, true, false), S_OK);
    EXPECT_TRUE(tmtest::PumpUntil([&] { return !other.KeyboardGrabbedElsewhere(); }, 10000));
    keyboard.Release();
    DestroyWindow(window);
}

} // namespace
