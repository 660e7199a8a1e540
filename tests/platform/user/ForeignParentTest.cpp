// A window whose parent is a foreign X window (the screensaver preview inside another program's
// window): it is a real X child of it, follows its size, is found through it by other programs,
// and closes when the foreign window goes away. Runs on a private Xvfb in a program of its own
// (this test program started again), since this one's video already runs on the offscreen driver.

#include "platform/win32/NativeWindow.h"
#include "tests/support/TempDir.h"

#include <windows.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would clash with its names.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::vector<UINT> g_messages;
LPARAM g_lastSize = 0;

LRESULT CALLBACK PreviewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE || message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE || message == WM_CLOSE
        || message == WM_DESTROY)
        g_messages.push_back(message);
    if (message == WM_SIZE)
        g_lastSize = lParam;
    if (message == WM_APP + 16)
        return 77;
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool WaitForFile(const std::string& path, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Pumps messages until the condition holds or the time is up.
template <typename Condition>
bool PumpUntil(Condition done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return done();
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

TEST(ForeignParentPeer, DISABLED_PreviewInForeignWindow)
{
    const char* runtime = std::getenv("TM_PEER_RUNTIME");
    const char* ready = std::getenv("TM_PEER_READY");
    const char* go = std::getenv("TM_PEER_GO");
    ASSERT_TRUE(runtime && ready && go);
    setenv("XDG_RUNTIME_DIR", runtime, 1);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
    HWND hostNumber = reinterpret_cast<HWND>(static_cast<uintptr_t>(host));

    RECT rect {};
    ASSERT_TRUE(GetClientRect(hostNumber, &rect));
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 240);
    EXPECT_FALSE(GetClientRect(reinterpret_cast<HWND>(static_cast<uintptr_t>(host + 0x5000)), &rect));

    WNDCLASSA wc {};
    wc.lpfnWndProc = PreviewProcedure;
    wc.lpszClassName = "VZ D3D Window";
    ASSERT_TRUE(RegisterClassA(&wc));
    EXPECT_EQ(CreateWindowExA(0, "VZ D3D Window", "Brinewave Tidemere", 0x50000000, 0, 0, 320, 240,
                  reinterpret_cast<HWND>(static_cast<uintptr_t>(host + 0x5000)), nullptr, nullptr, nullptr),
        nullptr)
        << "no window of that number";
    HWND preview = CreateWindowExA(0, "VZ D3D Window", "Brinewave Tidemere", 0x50000000, 0, 0, 320, 240,
        hostNumber, nullptr, nullptr, nullptr);
    ASSERT_NE(preview, nullptr);
    SDL_Window* native = platform::NativeWindowOf(preview);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(native) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(GetParent(preview), hostNumber);

    // A real X child of the host, at the host's size.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, host, &root, &parent, &children, &count);
    ASSERT_EQ(count, 1u);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, children[0], &attributes);
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 240);
    XFree(children);

    std::vector<HWND> top;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&top));
    EXPECT_NE(std::find(top.begin(), top.end(), hostNumber), top.end())
        << "the host is seen as a top-level window";
    std::vector<HWND> inside;
    EnumChildWindows(hostNumber, Collect, reinterpret_cast<LPARAM>(&inside));
    EXPECT_EQ(inside, std::vector<HWND> {preview});

    // Another program finds the preview through the host, then lets us go on.
    std::ofstream(ready) << "ready";
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(go); }, 10000));

    // The host grows: the preview follows, framed as a size-move.
    g_messages.clear();
    XResizeWindow(display, host, 400, 300);
    XSync(display, False);
    EXPECT_TRUE(PumpUntil([] { return g_lastSize == MAKELPARAM(400, 300); }, 5000));
    EXPECT_EQ(g_messages, (std::vector<UINT> {WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE}));
    GetClientRect(preview, &rect);
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect.bottom, 300);

    // The host goes away: the preview is asked to close and is destroyed like any window.
    g_messages.clear();
    XDestroyWindow(display, host);
    XSync(display, False);
    bool quit = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!quit && std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(g_messages, (std::vector<UINT> {WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(preview));
    XCloseDisplay(display);
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& extra : extraEnv)
            replaced |= entry.substr(0, entry.find('=')) == extra.substr(0, extra.find('='));
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

struct Xvfb {
    pid_t pid = -1;
    std::string display;
    Xvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = Spawn(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"},
            {});
        close(fds[1]);
        char buffer[16] = {};
        ssize_t n = pid > 0 ? read(fds[0], buffer, sizeof(buffer) - 1) : 0;
        close(fds[0]);
        if (n > 0)
            display = ":" + std::string(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n' ? 1 : 0)));
    }
    ~Xvfb()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(ForeignParent, PreviewLivesInsideAForeignXWindow)
{
    Xvfb xvfb;
    if (xvfb.display.empty())
        GTEST_SKIP() << "no Xvfb on this machine";
    tmtest::TempDir dir;
    const std::string ready = dir.file("ready");
    const std::string go = dir.file("go");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t peer = Spawn({self, "--gtest_filter=ForeignParentPeer.*", "--gtest_also_run_disabled_tests"},
        {"DISPLAY=" + xvfb.display, "SDL_VIDEODRIVER=x11",
            std::string("TM_PEER_RUNTIME=") + std::getenv("XDG_RUNTIME_DIR"), "TM_PEER_READY=" + ready,
            "TM_PEER_GO=" + go});
    ASSERT_GT(peer, 0);
    const bool started = WaitForFile(ready, 20);
    if (started) {
        // From another program: the preview is found below the foreign window it lives in.
        HWND found = nullptr;
        EnumWindows(
            [](HWND hwnd, LPARAM out) -> BOOL {
                EnumChildWindows(
                    hwnd,
                    [](HWND child, LPARAM out) -> BOOL {
                        char cls[64] = {};
                        char title[64] = {};
                        GetClassNameA(child, cls, sizeof(cls));
                        GetWindowTextA(child, title, sizeof(title));
                        if (std::string(cls) == "VZ D3D Window" && std::string(title) == "Brinewave Tidemere")
                            *reinterpret_cast<HWND*>(out) = child;
                        return TRUE;
                    },
                    out);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        EXPECT_NE(found, nullptr);
        EXPECT_EQ(SendMessageA(found, WM_APP + 16, 0, 0), 77);
        EXPECT_EQ(SendMessageA(found, WM_APP + 15, 0, 0), 0);
    }
    std::ofstream(go) << "go";
    int status = -1;
    bool ended = false;
    for (int i = 0; i < 3000 && !ended; ++i) {
        ended = waitpid(peer, &status, WNOHANG) == peer;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(peer, SIGKILL);
        waitpid(peer, &status, 0);
    }
    ASSERT_TRUE(started);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the preview program passed and ended";
}

} // namespace
