// What a user meets at the keys, the pointer and the windows of the running screensaver, with
// the real programs on X servers: the shared Xvfb desktop, and private ones where a test needs a
// screen of another size or a second display.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {

constexpr char kTitle[] = "Brinewave Tidemere";

// The X tools of this test look at another display while the object lives.
class OnDisplay {
public:
    explicit OnDisplay(const std::string& display)
    {
        if (const char* old = std::getenv("DISPLAY"))
            m_old = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~OnDisplay() { setenv("DISPLAY", m_old.c_str(), 1); }
    OnDisplay(const OnDisplay&) = delete;
    OnDisplay& operator=(const OnDisplay&) = delete;

private:
    std::string m_old;
};

// The one viewable window with this title, 0 when there is none in time.
unsigned long WaitForWindow(const std::string& title, int milliseconds = 60000)
{
    std::vector<unsigned long> found;
    WaitFor(
        [&] {
            found = WindowsTitled(title);
            return found.size() == 1 && GeometryOf(found[0]).viewable;
        },
        milliseconds);
    return found.size() == 1 ? found[0] : 0;
}

// Whether the settings GUI has painted its layout: a tab's plate is teal glass, not the bare
// window's black.
bool ShowsTheLayout(unsigned long window)
{
    ScreenPicture picture;
    return CaptureWindow(window, &picture) && picture.width >= 600 && (picture.At(70, 30) & 0xFF) > 30;
}

} // namespace

TEST(SaverInput, TheFileChooserFitsASmallScreen)
{
    Xvfb small(1280, 720);
    if (small.display().empty())
        GTEST_SKIP() << "no Xvfb on this machine";
    OnDisplay on(small.display());
    Desktop desktop;
    // A chooser is shown only where someone can answer it: not under CI or the tests' switch.
    const pid_t saver
        = desktop.Start("Tidemere", {"/c"}, {"DISPLAY=" + small.display(), "TM_NO_MESSAGE_BOX", "CI"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(kTitle);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ShowsTheLayout(window); }, 60000));
    // The music tab, then its first button: add files.
    Click(window, 372, 24);
    Click(window, 390, 86);
    const unsigned long chooser = WaitForWindow("Add music files");
    ASSERT_NE(chooser, 0u) << "no file chooser among " << Output("xdotool search --name .");
    Geometry g;
    // Its size settles once the chooser has filled itself.
    WaitFor(
        [&] {
            g = GeometryOf(chooser);
            return g.x >= 0 && g.y >= 0 && g.x + g.width <= 1280 && g.y + g.height <= 720;
        },
        10000);
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, 1280) << g.width << " wide at " << g.x;
    EXPECT_LE(g.y + g.height, 720) << g.height << " high at " << g.y;
    Keys(chooser, "Escape");
    EXPECT_TRUE(WaitFor([&] { return WindowsTitled("Add music files").empty(); }, 30000));
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

TEST(SaverInput, OneCopyRunsPerDisplayAndTheControlToolReachesOnlyItsOwn)
{
    // Two displays side by side for one user, with one window directory folder between them.
    Xvfb first(640, 480), second(640, 480);
    if (first.display().empty() || second.display().empty())
        GTEST_SKIP() << "no Xvfb on this machine";
    Desktop desktop(true);
    const std::string traceA = desktop.Home() + "/a.log", traceB = desktop.Home() + "/b.log";
    const pid_t a
        = desktop.Start("Tidemere", {"/c"}, {"DISPLAY=" + first.display(), "TM_MESSAGE_TRACE=" + traceA});
    ASSERT_GT(a, 0);
    {
        OnDisplay on(first.display());
        ASSERT_NE(WaitForWindow(kTitle), 0u);
    }
    // With the first copy's window up, a start on the other display runs all the same.
    const pid_t b
        = desktop.Start("Tidemere", {"/c"}, {"DISPLAY=" + second.display(), "TM_MESSAGE_TRACE=" + traceB});
    ASSERT_GT(b, 0);
    {
        OnDisplay on(second.display());
        ASSERT_NE(WaitForWindow(kTitle), 0u) << "the copy on the second display runs as well";
    }
    // On its own display the rule holds: another start there leaves at once.
    EXPECT_EQ(Desktop::Wait(desktop.Start("Tidemere", {"/c"}, {"DISPLAY=" + second.display()}), 60000), 0);
    EXPECT_TRUE(Desktop::Running(a));
    EXPECT_TRUE(Desktop::Running(b));

    // The control tool on the second display reaches the copy there, and only that one.
    EXPECT_EQ(
        Desktop::Wait(desktop.Start("saverctl", {"LaunchClose"}, {"DISPLAY=" + second.display()}), 60000), 0);
    std::string traced;
    EXPECT_TRUE(WaitFor(
        [&] { return ReadFile(traceB, &traced) && traced.find("send 0x800F") != std::string::npos; }, 30000));
    traced.clear();
    ReadFile(traceA, &traced);
    EXPECT_EQ(traced.find("0x800F"), std::string::npos) << "the copy on the first display heard nothing";

    kill(a, SIGTERM);
    kill(b, SIGTERM);
    EXPECT_EQ(Desktop::Wait(a, 60000), 0);
    EXPECT_EQ(Desktop::Wait(b, 60000), 0);
}

TEST(SaverInput, TheSaverSwitchClosesAtTheEleventhPointerMoveWarpedMovesIncluded)
{
    Desktop desktop(false, true);
    // The frames the saver has shown: a mouse message waiting when a frame begins has been
    // handled by the end of the next one.
    const auto frames = [&] {
        std::string log;
        ReadFile(desktop.PresentTraceFolder() + "/present.log", &log);
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    };
    // The pointer stands somewhere before the saver starts: the window appearing under it is no
    // move.
    Output("xdotool mousemove 3 3");
    const pid_t saver = desktop.Start("Tidemere", {"/s"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(kTitle);
    ASSERT_NE(window, 0u);
    ScreenPicture picture;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &picture) && ShowsTheScene(picture); }, 90000));
    // Warped moves, as scripted input and remote desktops make them, each handled before the next
    // (moves that arrive together are one mouse message).
    const auto move = [&](int i) {
        Output("xdotool mousemove " + std::to_string(100 + 40 * i) + " " + std::to_string(200 + 20 * i));
    };
    for (int i = 0; i < 10; ++i) {
        const int before = frames();
        move(i);
        EXPECT_TRUE(WaitFor([&] { return frames() >= before + 2; }, 30000))
            << "no frames after move " << i + 1;
    }
    EXPECT_TRUE(Desktop::Running(saver)) << "ten moves do not close it";
    move(10);
    EXPECT_EQ(Desktop::Wait(saver, 30000), 0) << "the eleventh does";
}

} // namespace tmtest
