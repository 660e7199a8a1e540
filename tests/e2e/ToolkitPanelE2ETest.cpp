// The GUI toolkit's panel in a window of its own on the shared Xvfb display, skinned from the
// install folder and driven with the X tools: the button fires, the check box toggles, the slider
// pages, the drop list opens and chooses, the edit box takes the focus and typed text, a press on
// empty space drags the window, and a screenshot (kept in render-out) shows the skin. Escape closes
// the window with exit code 0.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/support/SkinnedPanel.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace tmtest {
namespace {

class ToolkitPanelRun : public ::testing::Test {
protected:
    // The panel's point (x, y) in the window (the panel lies at (20, 40) of the client area).
    void Click(int x, int y)
    {
        const std::string at
            = std::to_string(SkinnedPanel::kPanelX + x) + " " + std::to_string(SkinnedPanel::kPanelY + y);
        // The move first, so that the panel knows what lies under the mouse before the press.
        Output("xdotool mousemove --window " + std::to_string(m_window) + " " + at
            + " sleep 0.1 click 1 sleep 0.1");
    }
    // Waits until the log holds line.
    ::testing::AssertionResult Logged(const std::string& line)
    {
        std::string log;
        if (WaitFor(
                [&] {
                    ReadFile(m_log, &log);
                    return log.find(line + "\n") != std::string::npos;
                },
                30000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << line << "\" not in the log:\n" << log;
    }
    static void Keep(const std::string& xwd, const std::string& name)
    {
        if (const char* build = std::getenv("TM_BUILD_DIR"))
            WriteFile(std::string(build) + "/render-out/" + name + ".xwd", xwd);
    }

    Desktop m_desktop;
    TempDir m_dir;
    std::string m_log = m_dir.file("panel.log");
    unsigned long m_window = 0;
};

} // namespace

TEST_F(ToolkitPanelRun, ASkinnedPanelWithWorkingControls)
{
    const pid_t program = m_desktop.Start("toolkitpanel", {m_log});
    ASSERT_GT(program, 0);
    ASSERT_TRUE(Logged("ready"));
    std::vector<unsigned long> windows;
    ASSERT_TRUE(WaitFor(
        [&] {
            windows = WindowsTitled("Toolkit Panel");
            return !windows.empty();
        },
        30000));
    m_window = windows[0];

    ScreenPicture before;
    std::string xwd;
    ASSERT_TRUE(
        WaitFor([&] { return CaptureWindow(m_window, &before, &xwd) && before.width >= 600; }, 30000));
    Keep(xwd, "e2e-toolkit-panel");
    std::set<uint32_t> colours(before.pixels.begin(), before.pixels.end());
    EXPECT_GT(colours.size(), 200u) << "the skin's glass, gradients and text, not a flat window";

    Click(38, 41); // Play
    EXPECT_TRUE(Logged("101 pressed"));
    Click(8, 104); // the box of "Sound of the sea", checked at the start
    EXPECT_TRUE(Logged("111 checked 0"));
    Click(160, 198); // the volume track after the thumb (60)
    EXPECT_TRUE(Logged("121 value 65"));
    Click(400, 38); // the display-mode box opens its list below it
    Click(360, 51 + 4 * 16 + 8); // its fifth mode
    EXPECT_TRUE(Logged("131 chose (32 bit) 1920 x 1080"));
    Click(100, 256); // the name box takes the keyboard
    EXPECT_TRUE(Logged("141 focus"));
    Output("xdotool type --window " + std::to_string(m_window) + " --delay 50 ab");
    EXPECT_TRUE(Logged("141 text Brinewaveab"));

    ScreenPicture after;
    ASSERT_TRUE(CaptureWindow(m_window, &after, &xwd));
    Keep(xwd, "e2e-toolkit-panel-used");
    EXPECT_GT(MeanDifference(before, after), 0.0) << "the panel shows what was done";

    // A press on empty space drags the window.
    const Geometry start = GeometryOf(m_window);
    Output("xdotool mousemove --window " + std::to_string(m_window)
        + " 400 345 sleep 0.1 mousedown 1 sleep 0.1 mousemove_relative 5 5 sleep 0.2 mousemove_relative 30 "
          "20 sleep 0.3"
          " mouseup 1 sleep 0.2");
    const Geometry moved = GeometryOf(m_window);
    EXPECT_EQ(start.x + 30, moved.x);
    EXPECT_EQ(start.y + 20, moved.y);

    Keys(m_window, "Escape");
    EXPECT_EQ(0, Desktop::Wait(program, 30000));
}

} // namespace tmtest
