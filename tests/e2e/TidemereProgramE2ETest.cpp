// The screensaver and its control tool as a user's desktop runs them: the real programs from the
// install folder on the shared Xvfb display, each test with its own home, settings store and window
// directory. Windows are watched and keys typed with the X tools (xdotool, xwininfo, xwd).

#include "tests/e2e/ScreenPicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace tmtest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "Brinewave Tidemere";

// Runs a shell command and returns what it printed.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// A private home, settings store and window directory, and the programs started in them.
class Desktop {
public:
    Desktop()
    {
        // A desktop's window manager makes the atom of the frame hints; a bare X server has none,
        // and SDL then writes no hints for the tests to read.
        if (Display* display = XOpenDisplay(nullptr)) {
            XInternAtom(display, "_MOTIF_WM_HINTS", False);
            XCloseDisplay(display);
        }
        for (const char* folder : {"/home/Documents", "/home/.config", "/run"})
            std::filesystem::create_directories(m_dir.path() + folder);
        chmod(m_dir.file("run").c_str(), 0700);
    }
    ~Desktop()
    {
        for (pid_t pid : m_started) {
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }

    std::string Home() const { return m_dir.file("home"); }

    // What the desktop's programs received from other programs (see TM_MESSAGE_TRACE).
    std::string MessageTrace() const
    {
        std::string text;
        ReadFile(m_dir.file("messages"), &text);
        return text;
    }

    // Starts a program of the install folder with the desktop's environment.
    pid_t Start(const std::string& program, const std::vector<std::string>& args)
    {
        const char* install = std::getenv("TM_INSTALL_DIR");
        const char* tools = std::getenv("TM_TOOLS_DIR");
        std::string path = std::string(install ? install : "") + "/" + program;
        if (!std::filesystem::exists(path) && tools)
            path = std::string(tools) + "/" + program;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string item = *e;
            const std::string name = item.substr(0, item.find('='));
            if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR"
                && name != "XDG_DATA_HOME" && name != "SDL_VIDEODRIVER" && name != "TM_NO_MESSAGE_BOX"
                && name != "TM_MESSAGE_TRACE")
                env.push_back(item);
        }
        env.push_back("HOME=" + Home());
        env.push_back("XDG_CONFIG_HOME=" + Home() + "/.config");
        env.push_back("XDG_DATA_HOME=" + Home() + "/.local/share");
        env.push_back("XDG_RUNTIME_DIR=" + m_dir.file("run"));
        env.push_back("TM_NO_MESSAGE_BOX=1");
        env.push_back("TM_MESSAGE_TRACE=" + m_dir.file("messages"));
        std::vector<char*> argv {path.data()};
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& item : env)
            envp.push_back(item.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // From the install folder, as the desktop starts it: the scene reads its data there.
            if (install && chdir(install) != 0)
                _exit(126);
            execve(path.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (pid > 0)
            m_started.push_back(pid);
        return pid;
    }

    // The exit code, or -1 when the program did not end in time (it is then killed) or was killed.
    static int Wait(pid_t pid, int milliseconds)
    {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, milliseconds);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

private:
    TempDir m_dir;
    std::vector<pid_t> m_started;
};

// ---- the X side of a window

std::vector<unsigned long> WindowsTitled(const std::string& title)
{
    std::vector<unsigned long> ids;
    std::istringstream lines(Output("xdotool search --name '^" + title + "$'"));
    unsigned long id = 0;
    while (lines >> id)
        ids.push_back(id);
    return ids;
}

struct Geometry {
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

Geometry GeometryOf(unsigned long window)
{
    Geometry g;
    std::istringstream lines(Output("xwininfo -id " + std::to_string(window)));
    std::string line;
    while (std::getline(lines, line)) {
        const auto value = [&](const char* key, int* out) {
            const size_t at = line.find(key);
            if (at != std::string::npos)
                *out = std::atoi(line.c_str() + at + std::strlen(key));
        };
        value("Absolute upper-left X:", &g.x);
        value("Absolute upper-left Y:", &g.y);
        value("Width:", &g.width);
        value("Height:", &g.height);
        if (line.find("Map State: IsViewable") != std::string::npos)
            g.viewable = true;
    }
    return g;
}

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

void Keys(unsigned long window, const std::string& keys)
{
    const std::string id = std::to_string(window);
    Output("xdotool windowfocus --sync " + id + " key --clearmodifiers " + keys);
}

unsigned long WaitForOneWindow(int milliseconds = 20000)
{
    std::vector<unsigned long> found;
    WaitFor(
        [&] {
            found = WindowsTitled(kTitle);
            return found.size() == 1 && GeometryOf(found[0]).viewable;
        },
        milliseconds);
    return found.size() == 1 ? found[0] : 0;
}

// ---- the tests

TEST(TidemereProgram, TestSwitchOpensAFullScreenWindowThatSwitchesAndClosesOnEsc)
{
    Desktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/t"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow();
    ASSERT_NE(window, 0u) << "no window titled \"" << kTitle << "\"";
    EXPECT_TRUE(WaitFor([&] { return CoversTheScreen(window); }, 10000));
    EXPECT_FALSE(Decorated(window));
    EXPECT_TRUE(WaitFor([&] { return ShowsAFrame(window); }, 10000)) << "frames are presented";

    Keys(window, "alt+Return");
    EXPECT_TRUE(WaitFor(
        [&] {
            const Geometry g = GeometryOf(window);
            return g.viewable && g.width < 1280 && g.height < 1024;
        },
        10000))
        << "windowed after Alt+Enter";
    EXPECT_TRUE(Decorated(window)) << "the test switch's window has a caption";
    EXPECT_TRUE(WaitFor([&] { return ShowsAFrame(window); }, 10000));

    Keys(window, "alt+Return");
    EXPECT_TRUE(WaitFor([&] { return CoversTheScreen(window); }, 10000)) << "full screen again";

    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 20000), 0);
    EXPECT_TRUE(WindowsTitled(kTitle).empty());
    EXPECT_TRUE(std::filesystem::exists(desktop.Home() + "/Documents/Brinewave Tidemere/UserSet"));
}

TEST(TidemereProgram, ASecondStartLeavesAndTheControlToolReachesTheRunningOne)
{
    Desktop desktop;
    const pid_t first = desktop.Start("Tidemere", {"/s"});
    ASSERT_GT(first, 0);
    const unsigned long window = WaitForOneWindow();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(WaitFor([&] { return CoversTheScreen(window); }, 10000)) << "the saver switch is full screen";

    EXPECT_EQ(Desktop::Wait(desktop.Start("Tidemere", {"/s"}), 20000), 0);
    EXPECT_EQ(Desktop::Wait(desktop.Start("Tidemere", {"/c"}), 20000), 0);
    EXPECT_EQ(WindowsTitled(kTitle).size(), 1u);

    // The tool sends its message and waits for the answer of the saver's window: it returns once
    // the running saver's own thread has answered it.
    EXPECT_EQ(Desktop::Wait(desktop.Start("saverctl", {"LaunchClose"}), 20000), 0);
    EXPECT_NE(desktop.MessageTrace().find("send 0x800F 0"), std::string::npos)
        << "WM_APP+15 reached the saver's window and its default procedure answered 0";
    EXPECT_TRUE(Desktop::Running(first)) << "the message is answered by the default procedure";
    EXPECT_TRUE(CoversTheScreen(window));

    kill(first, SIGTERM);
    EXPECT_EQ(Desktop::Wait(first, 20000), 0);
}

TEST(TidemereProgram, ConfigureStartsWindowedAndLeavesCleanly)
{
    Desktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/c"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForOneWindow();
    ASSERT_NE(window, 0u);
    const Geometry g = GeometryOf(window);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    EXPECT_EQ(g.x, (1280 - 640) / 2);
    EXPECT_EQ(g.y, (1024 - 480) / 2);
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 20000), 0);
}

TEST(TidemereProgram, PreviewLivesInsideAnotherProgramsWindow)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 80, 320, 240, 0, 0, 0);
    XStoreName(display, host, "Display Properties");
    XMapWindow(display, host);
    XSync(display, False);

    Desktop desktop;
    const pid_t preview = desktop.Start("Tidemere", {"/p", std::to_string(host)});
    ASSERT_GT(preview, 0);
    // The preview is an X child window of the host's window.
    Window window = 0;
    WaitFor(
        [&] {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree(display, host, &root, &parent, &children, &count);
            window = count > 0 ? children[0] : 0;
            if (children)
                XFree(children);
            return window != 0 && GeometryOf(window).viewable;
        },
        20000);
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
            EXPECT_EQ(Desktop::Wait(desktop.Start("saverctl", {"LaunchClose"}), 20000), 0);
            return desktop.MessageTrace().find("send 0x800F 0") != std::string::npos;
        },
        20000))
        << "WM_APP+15 reached the preview's window";
    EXPECT_TRUE(Desktop::Running(preview));

    // The host going away ends the preview.
    XDestroyWindow(display, host);
    XSync(display, False);
    EXPECT_EQ(Desktop::Wait(preview, 20000), 0);
    XCloseDisplay(display);
}

} // namespace
} // namespace tmtest
