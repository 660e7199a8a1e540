// What a user meets at the keys, the pointer and the windows of the running screensaver, with
// the real programs on X servers: the shared Xvfb desktop, and private ones where a test needs a
// screen of another size or a second display.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {

constexpr char kTitle[] = "Brinewave Tidemere";

// Whether the settings GUI has painted its layout: a tab's plate is teal glass, not the bare
// window's black.
bool ShowsTheLayout(unsigned long window)
{
    ScreenPicture picture;
    return CaptureWindow(window, &picture) && picture.width >= 600 && (picture.At(70, 30) & 0xFF) > 30;
}

struct Box {
    int left, top, right, bottom;
};

// A rectangle "key x y width height" of one of the GUI's text files in the sources (the layout, the
// control rectangles): where the test clicks follows the layout.
Box LayoutRect(const std::string& file, int key)
{
    std::string text;
    const char* source = std::getenv("TM_SOURCE_DIR");
    ReadFile(std::string(source ? source : ".") + "/data/" + file, &text);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int k = 0, x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %d %d", &k, &x, &y, &w, &h) == 5 && k == key)
            return Box {x, y, x + w, y + h};
    }
    return Box {0, 0, 0, 0};
}

// The rightmost column of light (text or caret) pixels inside r, -1 when there are none.
int RightmostLight(const ScreenPicture& picture, const Box& r)
{
    int rightmost = -1;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x) {
            const uint32_t c = picture.At(uint32_t(x), uint32_t(y));
            if (((c >> 16) & 0xFF) > 110 || ((c >> 8) & 0xFF) > 110 || (c & 0xFF) > 110)
                rightmost = std::max(rightmost, x);
        }
    return rightmost;
}

// The frames a program of a desktop that traces them has shown. Input waiting when a frame begins
// has been handled, and shows, by the end of the next one.
int FramesShown(const Desktop& desktop)
{
    std::string log;
    ReadFile(desktop.PresentTraceFolder() + "/present.log", &log);
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

// Waits until the program has shown two more frames.
bool TwoFramesLater(const Desktop& desktop)
{
    const int now = FramesShown(desktop);
    return WaitFor([&] { return FramesShown(desktop) >= now + 2; }, 30000);
}

} // namespace

TEST(SaverInput, TextTypedIntoTheOptionsEditBoxStaysThereAndTheSettingsStayOpen)
{
    Desktop desktop(false, true);
    const pid_t saver = desktop.Start("Tidemere", {"/t"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow(kTitle);
    ASSERT_NE(window, 0u);
    ScreenPicture scene, before, after;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &scene) && ShowsTheScene(scene); }, 90000));
    const Geometry g = GeometryOf(window);
    // Space shows the settings panels in the middle; the layout's corner lies half its size up
    // and left of the centre.
    const Box tab = LayoutRect("layout/Layout.txt", 9012), panel = LayoutRect("layout/Layout.txt", 9008);
    const Box box = LayoutRect("language/GUIRect.txt", 7012);
    ASSERT_GT(tab.right, 0);
    ASSERT_GT(box.right, 0);
    const int left = g.width / 2 - 300, top = g.height / 2 - 180;
    const Box shown {left + panel.left + box.left, top + panel.top + box.top, left + panel.left + box.right,
        top + panel.top + box.bottom};
    Keys(window, "space");
    ASSERT_TRUE(TwoFramesLater(desktop));
    // The options tab, then a click into its text box.
    Click(window, left + (tab.left + tab.right) / 2, top + (tab.top + tab.bottom) / 2);
    ASSERT_TRUE(TwoFramesLater(desktop));
    Click(window, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    ASSERT_TRUE(TwoFramesLater(desktop));
    ASSERT_TRUE(CaptureWindow(window, &before));
    Keys(window, "a space b");
    ASSERT_TRUE(TwoFramesLater(desktop));
    std::string xwd;
    ASSERT_TRUE(CaptureWindow(window, &after, &xwd));
    if (const char* build = std::getenv("TM_BUILD_DIR"))
        WriteFile(std::string(build) + "/render-out/e2e-input-typed.xwd", xwd);
    // Three characters, the blank among them, lengthen the text.
    const int was = RightmostLight(before, shown), is = RightmostLight(after, shown);
    EXPECT_GT(was, 0) << "the box shows its text";
    EXPECT_GE(is - was, 12) << "the text ended at " << was << ", now at " << is;
    // The panels are still in front of the scene.
    double differs = 0;
    for (int y = top + 10; y < top + 350; y += 2)
        for (int x = left + 10; x < left + 590; x += 2) {
            const uint32_t p = scene.At(uint32_t(x), uint32_t(y)), q = after.At(uint32_t(x), uint32_t(y));
            for (int shift = 0; shift < 24; shift += 8)
                differs += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        }
    EXPECT_GT(differs / (3.0 * 170 * 290), 20) << "the settings closed";
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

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
    const unsigned long window = WaitForOneWindow(kTitle);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ShowsTheLayout(window); }, 60000));
    // The music tab, then its first button: add files.
    Click(window, 372, 24);
    Click(window, 390, 86);
    const unsigned long chooser = WaitForOneWindow("Add music files");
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
        ASSERT_NE(WaitForOneWindow(kTitle), 0u);
    }
    // With the first copy's window up, a start on the other display runs all the same.
    const pid_t b
        = desktop.Start("Tidemere", {"/c"}, {"DISPLAY=" + second.display(), "TM_MESSAGE_TRACE=" + traceB});
    ASSERT_GT(b, 0);
    {
        OnDisplay on(second.display());
        ASSERT_NE(WaitForOneWindow(kTitle), 0u) << "the copy on the second display runs as well";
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
    const auto frames = [&] { return FramesShown(desktop); };
    // The pointer stands somewhere before the saver starts: the window appearing under it is no
    // move.
    Output("xdotool mousemove 3 3");
    const pid_t saver = desktop.Start("Tidemere", {"/s"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow(kTitle);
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

TEST(SaverInput, ThePasswordSwitchsWindowIsOwnedByTheWindowItNames)
{
    XTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    const unsigned long owner = display.CreateSimpleWindow(50, 50, 200, 100);
    display.SetTitle(owner, "Display Properties");
    display.Map(owner);
    Desktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/a", std::to_string(owner)});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow(kTitle);
    ASSERT_NE(window, 0u);
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x..."
    const std::string hint = Output("xprop -id " + std::to_string(window) + " WM_TRANSIENT_FOR");
    const size_t at = hint.find("# 0x");
    ASSERT_NE(at, std::string::npos) << hint;
    EXPECT_EQ(std::stoul(hint.substr(at + 2), nullptr, 16), owner) << hint;
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
    display.Destroy(owner);
}

} // namespace tmtest
