// The screensaver and its control tool as a user's desktop runs them: the real programs from the
// install folder on the shared Xvfb display, each test with its own home, settings store and window
// directory. Windows are watched and keys typed with the X tools (xdotool, xwininfo, xwd).

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tmtest {
namespace {

constexpr char kTitle[] = "Brinewave Tidemere";

// A desktop that traces the messages its programs get from others, and whose window manager has
// made the atom of the frame hints: a bare X server has none, and SDL then writes no hints for the
// tests to read.
class TracingDesktop : public Desktop {
public:
    TracingDesktop() : Desktop(true)
    {
        XTestDisplay display;
        if (display.IsOpen())
            display.InternAtom("_MOTIF_WM_HINTS");
    }
};

// ---- the X side of a window

bool CoversTheScreen(unsigned long window)
{
    const Geometry g = GeometryOf(window);
    return g.viewable && g.x == 0 && g.y == 0 && g.width == 1280 && g.height == 1024;
}

// Whether the window asks the window manager for a frame (SDL says so in the Motif hints).
bool Decorated(unsigned long window)
{
    const std::string hints = Output("xprop -id " + std::to_string(window) + " _MOTIF_WM_HINTS");
    // "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0": flags, functions, decorations.
    const size_t equals = hints.find('=');
    if (equals == std::string::npos)
        return true;
    unsigned long fields[3] = {};
    if (std::sscanf(hints.c_str() + equals + 1, " %lx, %lx, %lx", &fields[0], &fields[1], &fields[2]) != 3)
        return true;
    return !(fields[0] & 0x2) || fields[2] != 0;
}

// Whether the window shows the aquarium: a frame was presented over whatever lay there before
// (the display's black and white stipple, the loading message).
bool ShowsAFrame(unsigned long window)
{
    ScreenPicture picture;
    return CaptureWindow(window, &picture) && ShowsTheScene(picture);
}

// ---- the tests

TEST(TidemereProgram, TestSwitchOpensAFullScreenWindowThatSwitchesAndClosesOnEsc)
{
    TracingDesktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/t"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow(kTitle);
    ASSERT_NE(window, 0u) << "no window titled \"" << kTitle << "\"";
    EXPECT_TRUE(WaitFor([&] { return CoversTheScreen(window); }, 30000));
    EXPECT_FALSE(Decorated(window));
    EXPECT_TRUE(WaitFor([&] { return ShowsAFrame(window); }, 30000)) << "frames are presented";

    Keys(window, "alt+Return");
    EXPECT_TRUE(WaitFor(
        [&] {
            const Geometry g = GeometryOf(window);
            return g.viewable && g.width < 1280 && g.height < 1024;
        },
        30000))
        << "windowed after Alt+Enter";
    EXPECT_TRUE(Decorated(window)) << "the test switch's window has a caption";
    EXPECT_TRUE(WaitFor([&] { return ShowsAFrame(window); }, 30000));

    Keys(window, "alt+Return");
    EXPECT_TRUE(WaitFor([&] { return CoversTheScreen(window); }, 30000)) << "full screen again";

    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
    EXPECT_TRUE(WindowsTitled(kTitle).empty());
    EXPECT_TRUE(std::filesystem::exists(desktop.Home() + "/Documents/Brinewave Tidemere/UserSet"));
}

TEST(TidemereProgram, ASecondStartLeavesAndTheControlToolReachesTheRunningOne)
{
    TracingDesktop desktop;
    const pid_t first = desktop.Start("Tidemere", {"/s"});
    ASSERT_GT(first, 0);
    const unsigned long window = WaitForOneWindow(kTitle);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(WaitFor([&] { return CoversTheScreen(window); }, 30000)) << "the saver switch is full screen";

    EXPECT_EQ(Desktop::Wait(desktop.Start("Tidemere", {"/s"}), 60000), 0);
    EXPECT_EQ(Desktop::Wait(desktop.Start("Tidemere", {"/c"}), 60000), 0);
    EXPECT_EQ(WindowsTitled(kTitle).size(), 1u);

    // The tool sends its message and waits for the answer of the saver's window: it returns once
    // the running saver's own thread has answered it.
    EXPECT_EQ(Desktop::Wait(desktop.Start("saverctl", {"LaunchClose"}), 60000), 0);
    EXPECT_NE(desktop.MessageTrace().find("send 0x800F 0"), std::string::npos)
        << "WM_APP+15 reached the saver's window and its default procedure answered 0";
    EXPECT_TRUE(Desktop::Running(first)) << "the message is answered by the default procedure";
    EXPECT_TRUE(CoversTheScreen(window));

    kill(first, SIGTERM);
    EXPECT_EQ(Desktop::Wait(first, 60000), 0);
}

// Wherever the window directory of the display lies, a second start finds the first: under a
// runtime folder too deep for a socket's path, and under one that appeared only after the first
// start had settled in another folder.
TEST(TidemereProgram, ASecondStartFindsTheFirstWhereverItsDirectoryLies)
{
    // The first copy settles in the user's place in /tmp when the runtime folder fails it; made
    // by this test, the place goes again when the test ends (while empty: another program of this
    // user may have settled there meanwhile).
    struct TmpPlace {
        const std::string path = "/tmp/tidemere-windows-" + std::to_string(getuid());
        const bool wasThere = std::filesystem::exists(std::filesystem::symlink_status(path));
        ~TmpPlace()
        {
            std::error_code ignored;
            if (!wasThere)
                std::filesystem::remove(path, ignored);
        }
    } tmpPlace;
    const struct Case {
        const char* what;
        bool deep;
    } cases[] = {
        {"a runtime folder too deep for a socket path", true},
        {"a runtime folder made after the first start", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TracingDesktop desktop;
        const std::string errors = desktop.Home() + "/errors";
        desktop.CaptureErrors(errors);
        std::string runtime;
        if (c.deep) {
            runtime = desktop.Home() + "/run-" + std::string(60, 'r');
            std::filesystem::create_directory(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        } else {
            // A file where the runtime folder's parent would be: nothing (the sound library makes
            // a missing runtime folder) can make it before the first window has settled elsewhere.
            runtime = desktop.Home() + "/later/run";
            ASSERT_TRUE(WriteFile(desktop.Home() + "/later", ""));
        }
        const std::vector<std::string> environment {"XDG_RUNTIME_DIR=" + runtime};
        const pid_t first = desktop.Start("Tidemere", {"/s"}, environment);
        ASSERT_GT(first, 0);
        ASSERT_NE(WaitForOneWindow(kTitle), 0u);
        if (!c.deep) {
            std::filesystem::remove(desktop.Home() + "/later");
            std::filesystem::create_directories(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        }

        EXPECT_EQ(Desktop::Wait(desktop.Start("Tidemere", {"/s"}, environment), 60000), 0);
        EXPECT_EQ(WindowsTitled(kTitle).size(), 1u);
        std::string said;
        ReadFile(errors, &said);
        EXPECT_NE(said.find("Brinewave Tidemere: another copy is already running on this display; leaving\n"),
            std::string::npos)
            << said;
        EXPECT_EQ(Desktop::Wait(desktop.Start("saverctl", {"LaunchClose"}, environment), 60000), 0);
        EXPECT_NE(desktop.MessageTrace().find("send 0x800F 0"), std::string::npos)
            << "the control tool reached the running saver";

        kill(first, SIGTERM);
        EXPECT_EQ(Desktop::Wait(first, 60000), 0);
        if (!c.deep) {
            // The first copy settled in the user's folder in /tmp, which it has left empty.
            const char* display = std::getenv("DISPLAY");
            std::error_code ignored;
            std::filesystem::remove(tmpPlace.path + "/display-" + (display ? display : ""), ignored);
        }
    }
}

TEST(TidemereProgram, ConfigureStartsWindowedAndLeavesCleanly)
{
    TracingDesktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/c"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow(kTitle);
    ASSERT_NE(window, 0u);
    // The window is the layout picture's size (600 x 360), cut to its shape, and that shape stands
    // in the middle of the screen.
    int left = 0, top = 0, width = 0, height = 0;
    WaitFor(
        [&] {
            const std::string shape = Output("xwininfo -shape -id " + std::to_string(window));
            const size_t at = shape.find("Window shape extents:");
            return at != std::string::npos
                && std::sscanf(
                       shape.c_str() + at, "Window shape extents: %dx%d+%d+%d", &width, &height, &left, &top)
                == 4
                && width < 600;
        },
        60000);
    const Geometry g = GeometryOf(window);
    EXPECT_EQ(g.width, 600);
    EXPECT_EQ(g.height, 360);
    ASSERT_GT(width, 0) << "no shape";
    EXPECT_NEAR(g.x + left + width / 2, 1280 / 2, 3);
    EXPECT_NEAR(g.y + top + height / 2, 1024 / 2, 3);
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

// Starts the program with standard output a pipe whose reader has gone, as "Tidemere /t | true"
// leaves it once true has ended.
pid_t StartWithOutputUnread(Desktop& desktop, const std::vector<std::string>& args)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    close(ends[0]);
    const int saved = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    const pid_t pid = desktop.Start("Tidemere", args);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return pid;
}

TEST(TidemereProgram, AHangUpEndsItAsATerminationRequestDoesAndAnUnreadOutputEndsNothing)
{
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        Desktop desktop;
        const std::string record = desktop.Home() + "/Documents/Brinewave Tidemere/UserSet";
        const pid_t saver = StartWithOutputUnread(desktop, {"/t"});
        ASSERT_GT(saver, 0);
        ASSERT_NE(WaitForOneWindow(kTitle), 0u);
        // The record is written at the start when there is none; gone now, it must be saved again
        // on the way out.
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }, 30000));
        std::filesystem::remove(record);
        kill(saver, signal);
        EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
        EXPECT_TRUE(std::filesystem::exists(record));
        EXPECT_TRUE(WindowsTitled(kTitle).empty());
        // The window directory kept nothing of it: no entry, lock or socket.
        const std::filesystem::path runtime = std::filesystem::path(desktop.Home()).parent_path() / "run";
        for (const auto& item : std::filesystem::recursive_directory_iterator(runtime))
            EXPECT_TRUE(item.is_directory()) << item.path();
    }
}

// Under an address-space limit (ulimit -v) the saver either runs, with less, or ends in order:
// never by a signal (an uncaught allocation failure, or the OpenGL driver running out), and with
// no file of its window directory left behind. Which of the two depends on the machine's cores.
// At 300 MB the driver could load but not set a context up; at 270 MB it could not even load.
TEST(TidemereProgram, ShortOfAddressSpaceItRunsOrEndsInOrderNeverByASignal)
{
    for (const rlim_t megabytes : {700, 450, 300, 270}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        Desktop desktop;
        rlimit previous {};
        getrlimit(RLIMIT_AS, &previous);
        rlimit limited = previous;
        limited.rlim_cur = std::min<rlim_t>(megabytes << 20, previous.rlim_max);
        // The child takes the limit with it; this process keeps it for no longer than the start.
        setrlimit(RLIMIT_AS, &limited);
        const pid_t saver = desktop.Start("Tidemere", {"/t"});
        setrlimit(RLIMIT_AS, &previous);
        ASSERT_GT(saver, 0);
        int status = 0;
        if (!WaitFor([&] { return waitpid(saver, &status, WNOHANG) == saver; }, 20000)) {
            kill(saver, SIGTERM);
            waitpid(saver, &status, 0);
        }
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::filesystem::path runtime = std::filesystem::path(desktop.Home()).parent_path() / "run";
        for (const auto& item : std::filesystem::recursive_directory_iterator(runtime))
            EXPECT_TRUE(item.is_directory()) << item.path();
    }
}

TEST(TidemereProgram, PreviewLivesInsideAnotherProgramsWindow)
{
    XTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    const unsigned long host = display.CreateSimpleWindow(100, 80, 320, 240);
    display.SetTitle(host, "Display Properties");
    display.Map(host);

    TracingDesktop desktop;
    const pid_t preview = desktop.Start("Tidemere", {"/p", std::to_string(host)});
    ASSERT_GT(preview, 0);
    // The preview is an X child window of the host's window.
    unsigned long window = 0;
    WaitFor(
        [&] {
            const std::vector<unsigned long> children = display.Children(host);
            window = children.empty() ? 0 : children[0];
            return window != 0 && GeometryOf(window).viewable;
        },
        60000);
    ASSERT_NE(window, 0u) << "no preview inside the host's window";
    const Geometry g = GeometryOf(window);
    EXPECT_EQ(g.width, 320);
    EXPECT_EQ(g.height, 240);
    EXPECT_EQ(g.x, 100);
    EXPECT_EQ(g.y, 80);

    // The control tool finds the preview inside the foreign window.
    // The preview's window may show on screen a moment before other programs can find it.
    EXPECT_TRUE(WaitFor(
        [&] {
            EXPECT_EQ(Desktop::Wait(desktop.Start("saverctl", {"LaunchClose"}), 60000), 0);
            return desktop.MessageTrace().find("send 0x800F 0") != std::string::npos;
        },
        60000))
        << "WM_APP+15 reached the preview's window";
    EXPECT_TRUE(Desktop::Running(preview));

    // The host going away ends the preview.
    display.Destroy(host);
    EXPECT_EQ(Desktop::Wait(preview, 60000), 0);
}

} // namespace
} // namespace tmtest
