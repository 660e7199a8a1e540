// "LaunchClose": a running screensaver window of another program is found by class and title,
// at the top level, deep inside other windows or as a preview inside another program's X window,
// is restored when minimised, and gets WM_APP+15; windows that only look alike get nothing.

#include "tests/saverctl/SaverCtlRun.h"

#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

using saverctltest::RecordingWindows;
using saverctltest::RunSaverCtl;
using tmtest::PumpUntil;

namespace {

constexpr UINT kLaunchClose = WM_APP + 15;
constexpr DWORD kVisiblePopup = WS_POPUP | WS_VISIBLE;

TEST(LaunchClose, FindsTheScreensaverWindowAndSendsItTheMessage)
{
    enum Where { TopLevel, Minimised, DeepInside };
    const struct {
        Where where;
        const char* word;
    } cases[] = {{TopLevel, "LaunchClose"}, {Minimised, "launchclose"}, {DeepInside, "LAUNCHCLOSE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        RecordingWindows windows;
        const HWND wrongClass = windows.Make("Decoy", "Brinewave Tidemere", kVisiblePopup);
        const HWND wrongTitle = windows.Make("VZ D3D Window", "Brinewave Tidemere Old", kVisiblePopup);
        HWND target = nullptr;
        if (c.where == DeepInside) {
            const HWND host = windows.Make("Decoy", "Display Properties", kVisiblePopup);
            const HWND page = windows.Make("Decoy", "Screen Saver", WS_CHILD | WS_VISIBLE, host);
            target = windows.Make("VZ D3D Window", "Brinewave Tidemere", WS_CHILD | WS_VISIBLE, page);
        } else {
            target = windows.Make("VZ D3D Window", "Brinewave Tidemere", kVisiblePopup);
        }
        if (c.where == Minimised) {
            ShowWindow(target, SW_MINIMIZE);
            ASSERT_TRUE(IsIconic(target));
        }

        EXPECT_EQ(RunSaverCtl({c.word}), 0);
        EXPECT_EQ(windows.Count(target, kLaunchClose), 1);
        EXPECT_EQ(windows.Count(wrongClass, kLaunchClose), 0);
        EXPECT_EQ(windows.Count(wrongTitle, kLaunchClose), 0);
        EXPECT_FALSE(IsIconic(target)) << "brought back before the message";
    }
}

TEST(LaunchClose, NoScreensaverRunningIsNoFailure)
{
    RecordingWindows windows;
    const HWND other = windows.Make("Decoy", "Brinewave Tidemere", kVisiblePopup);
    EXPECT_EQ(RunSaverCtl({"LaunchClose"}), 0);
    EXPECT_EQ(windows.Count(other, kLaunchClose), 0);
}

// ---- a preview inside another program's X window, on a private Xvfb

// The other program: this test program started again with the display and the starter's window
// directory; it holds a preview window inside an X window of its own until the message comes.
TEST(LaunchClosePeer, DISABLED_PreviewInsideAForeignWindow)
{
    const char* runtime = std::getenv("TM_PEER_RUNTIME");
    const char* ready = std::getenv("TM_PEER_READY");
    ASSERT_TRUE(runtime && ready);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    tmtest::XTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    const unsigned long host = display.CreateSimpleWindow(0, 0, 320, 240);
    display.Map(host);
    {
        RecordingWindows windows;
        const HWND preview = windows.Make("VZ D3D Window", "Brinewave Tidemere", WS_CHILD | WS_VISIBLE,
            reinterpret_cast<HWND>(static_cast<uintptr_t>(host)));
        ASSERT_NE(preview, nullptr);
        std::ofstream(ready) << "ready";
        EXPECT_TRUE(PumpUntil([&] { return windows.Count(preview, kLaunchClose) > 0; }, 20000));
    }
    display.Destroy(host);
}

TEST(LaunchClose, FindsAPreviewInsideAnotherProgramsWindow)
{
    tmtest::Xvfb xvfb(640, 480);
    if (xvfb.display().empty())
        GTEST_SKIP() << "no Xvfb on this machine";
    tmtest::TempDir dir;
    const std::string ready = dir.file("ready");
    const pid_t peer = tmtest::SpawnSelf("LaunchClosePeer.*",
        {"DISPLAY=" + xvfb.display(), "SDL_VIDEODRIVER=x11",
            std::string("TM_PEER_RUNTIME=") + std::getenv("XDG_RUNTIME_DIR"), "TM_PEER_READY=" + ready});
    ASSERT_GT(peer, 0);
    bool ended = false;
    tmtest::WaitFor(
        [&] {
            ended = waitpid(peer, nullptr, WNOHANG) == peer;
            return ended || std::filesystem::exists(ready);
        },
        20000, 10);
    if (ended || !std::filesystem::exists(ready)) {
        if (!ended) {
            kill(peer, SIGKILL);
            waitpid(peer, nullptr, 0);
        }
        FAIL() << "the preview program did not start";
    }

    // The tool finds screensavers on its own display only.
    EXPECT_EQ(RunSaverCtl({"LaunchClose"}, {"DISPLAY=" + xvfb.display()}), 0);
    EXPECT_EQ(saverctltest::WaitPumping(peer, 30), 0) << "the preview got the message and ended";
}

} // namespace
