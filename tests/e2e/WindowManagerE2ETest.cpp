// The screensaver on desktops as users have them: a window manager (openbox) looking after its
// windows, other programs' windows taking the focus, the screen changing size under it.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ManagedDisplay.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/support/Process.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tmtest {
namespace {

constexpr char kTitle[] = "Brinewave Tidemere";

bool Covers(unsigned long window, int width, int height)
{
    const Geometry g = GeometryOf(window);
    return g.viewable && g.x == 0 && g.y == 0 && g.width == width && g.height == height;
}

bool ShowsAFrame(unsigned long window)
{
    ScreenPicture picture;
    return CaptureWindow(window, &picture) && ShowsTheScene(picture);
}

// The frame the window manager gave the window (left, right, top, bottom), all 0 without one.
std::string FrameExtents(unsigned long window)
{
    const std::string line = Output("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    const size_t equals = line.find('=');
    return equals == std::string::npos ? "" : line.substr(equals + 2, line.find('\n') - equals - 2);
}

// Whether the window's size hints let the user change its size (its minimum differs from its
// maximum, or it has none).
bool Resizable(unsigned long window)
{
    const std::string hints = Output("xprop -id " + std::to_string(window) + " WM_NORMAL_HINTS");
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    const size_t min = hints.find("minimum size:");
    const size_t max = hints.find("maximum size:");
    if (min == std::string::npos || max == std::string::npos)
        return true;
    std::sscanf(hints.c_str() + min, "minimum size: %d by %d", &minW, &minH);
    std::sscanf(hints.c_str() + max, "maximum size: %d by %d", &maxW, &maxH);
    return minW != maxW || minH != maxH;
}

class UnderAWindowManager : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.Ready()) << m_display.Why();
        m_desktop.CaptureErrors(m_errors.file("stderr"));
    }

    // Starts the saver and waits until it shows the aquarium over the whole screen.
    unsigned long StartSaver(const std::string& mode)
    {
        m_saver = m_desktop.Start("Tidemere", {mode});
        EXPECT_GT(m_saver, 0);
        const unsigned long window = WaitForOneWindow(kTitle);
        EXPECT_NE(window, 0u) << "no window titled \"" << kTitle << "\"";
        EXPECT_TRUE(WaitFor([&] { return Covers(window, 1280, 720) && ShowsAFrame(window); }, 60000))
            << "the saver shows the aquarium full screen";
        return window;
    }

    // Esc ends the saver in order: exit 0, settings saved, nothing said about the device.
    void EndsOnEscape(unsigned long window)
    {
        Keys(window, "Escape");
        EXPECT_EQ(Desktop::Wait(m_saver, 60000), 0);
        EXPECT_TRUE(std::filesystem::exists(m_desktop.Home() + "/Documents/Brinewave Tidemere/UserSet"));
        std::string errors;
        ReadFile(m_errors.file("stderr"), &errors);
        EXPECT_EQ(errors.find("Direct3D device"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
    }

    ManagedDisplay m_display {{"1280x720x24"}, true};
    TempDir m_errors;
    Desktop m_desktop;
    pid_t m_saver = -1;
};

TEST_F(UnderAWindowManager, AnotherWindowTakingTheFocusPausesTheSaverUntilTheFocusComesBack)
{
    const unsigned long window = StartSaver("/t");
    ASSERT_NE(window, 0u);

    const pid_t other = Spawn({"xlogo"});
    ASSERT_GT(other, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            return !WindowsTitled("xlogo").empty()
                && Output("xdotool getwindowfocus") != std::to_string(window) + "\n";
        },
        30000))
        << "the other window took the focus";
    // Losing the focus ended the saver within moments.
    EXPECT_FALSE(WaitFor([&] { return !Desktop::Running(m_saver); }, 5000)) << "the saver ended";

    Output("xdotool windowactivate " + std::to_string(window));
    EXPECT_TRUE(WaitFor([&] { return Covers(window, 1280, 720) && ShowsAFrame(window); }, 60000))
        << "the aquarium again once the saver has the focus back";
    kill(other, SIGTERM);
    WaitForExit(other, 10000);
    EndsOnEscape(window);
}

TEST_F(UnderAWindowManager, AltEnterGivesTheWindowOfItsModeEveryTime)
{
    const struct Case {
        const char* mode;
        bool resizable;
    } cases[] = {{"/t", false}, {"/S", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const unsigned long window = StartSaver(c.mode);
        ASSERT_NE(window, 0u);
        for (int round = 0; round < 2; ++round) {
            Keys(window, "alt+Return");
            EXPECT_TRUE(WaitFor(
                [&] {
                    const Geometry g = GeometryOf(window);
                    return g.viewable && g.width < 1280 && g.height < 720;
                },
                30000))
                << "windowed after Alt+Enter";
            // A caption: the frame's top is taller than its sides.
            EXPECT_TRUE(WaitFor(
                [&] {
                    int left = 0, right = 0, top = 0, bottom = 0;
                    return std::sscanf(
                               FrameExtents(window).c_str(), "%d, %d, %d, %d", &left, &right, &top, &bottom)
                        == 4
                        && top > left;
                },
                10000))
                << "a frame with a caption: " << FrameExtents(window);
            EXPECT_EQ(Resizable(window), c.resizable);
            if (c.resizable && round == 0) {
                Output("xdotool windowsize " + std::to_string(window) + " 900 600");
                EXPECT_TRUE(WaitFor(
                    [&] {
                        const Geometry g = GeometryOf(window);
                        return g.width == 900 && g.height == 600 && ShowsAFrame(window);
                    },
                    30000))
                    << "the picture follows the window's new size";
            }
            Keys(window, "alt+Return");
            EXPECT_TRUE(WaitFor([&] { return Covers(window, 1280, 720) && ShowsAFrame(window); }, 30000))
                << "full screen again";
        }
        EndsOnEscape(window);
    }
}

TEST_F(UnderAWindowManager, TheSaverFollowsTheScreenWhenItShrinks)
{
    const unsigned long window = StartSaver("/t");
    ASSERT_NE(window, 0u);
    // The output loses its CRTC, as when a monitor is switched off; xrandr itself reports a
    // failure there, after the change.
    Output("xrandr --fb 1024x600");
    EXPECT_TRUE(WaitFor([&] { return Covers(window, 1024, 600) && ShowsAFrame(window); }, 60000))
        << "full screen at the screen's new size";
    EXPECT_TRUE(Desktop::Running(m_saver));
    EndsOnEscape(window);
}

} // namespace
} // namespace tmtest
