// A window whose parent is a foreign X window (the screensaver preview inside another program's
// window): it is a real X child of it, follows its size, is minimised while the foreign window is
// hidden, is found through it by other programs, and closes when the foreign window goes away.
// Runs on a private Xvfb in a program of its own (this test program started again), since this
// one's video already runs on the offscreen driver.

#include "platform/win32/NativeWindow.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <windows.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would clash with its names.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using tmtest::PumpUntil;

std::vector<UINT> g_messages;
LPARAM g_lastSize = 0;
WPARAM g_lastSizeKind = 0;

LRESULT CALLBACK PreviewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE || message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE || message == WM_CLOSE
        || message == WM_DESTROY)
        g_messages.push_back(message);
    if (message == WM_SIZE) {
        g_lastSize = lParam;
        g_lastSizeKind = wParam;
    }
    if (message == WM_APP + 16)
        return 77;
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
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
    // SDL, which sizes the picture drawn into it, knows the new size too.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(native, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);

    // The host hidden: the preview is minimised, and restored when the host shows again.
    g_messages.clear();
    XUnmapWindow(display, host);
    XSync(display, False);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(preview) != FALSE; }, 5000));
    EXPECT_EQ(g_messages, std::vector<UINT> {WM_SIZE});
    EXPECT_EQ(g_lastSizeKind, static_cast<WPARAM>(SIZE_MINIMIZED));
    g_messages.clear();
    XMapWindow(display, host);
    XSync(display, False);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(preview) == FALSE; }, 5000));
    EXPECT_EQ(g_messages, std::vector<UINT> {WM_SIZE});
    EXPECT_EQ(g_lastSizeKind, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(g_lastSize, MAKELPARAM(400, 300));

    // The host goes away: the preview is asked to close and is destroyed like any window.
    g_messages.clear();
    XDestroyWindow(display, host);
    XSync(display, False);
    bool quit = false;
    PumpUntil([] { return false; }, 5000, &quit);
    EXPECT_TRUE(quit);
    EXPECT_EQ(g_messages, (std::vector<UINT> {WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(preview));
    XCloseDisplay(display);
}

TEST(ForeignParent, PreviewLivesInsideAForeignXWindow)
{
    tmtest::Xvfb xvfb(800, 600);
    if (xvfb.display().empty())
        GTEST_SKIP() << "no Xvfb on this machine";
    tmtest::TempDir dir;
    const std::string ready = dir.file("ready");
    const std::string go = dir.file("go");
    const pid_t peer = tmtest::SpawnSelf("ForeignParentPeer.*",
        {"DISPLAY=" + xvfb.display(), "SDL_VIDEODRIVER=x11",
            std::string("TM_PEER_RUNTIME=") + std::getenv("XDG_RUNTIME_DIR"), "TM_PEER_READY=" + ready,
            "TM_PEER_GO=" + go});
    ASSERT_GT(peer, 0);
    const bool started = tmtest::WaitFor([&] { return std::filesystem::exists(ready); }, 20000, 10);
    if (started) {
        // From another program on the same display: the preview is found below the foreign window
        // it lives in.
        const char* ownDisplay = std::getenv("DISPLAY");
        const std::string restore = ownDisplay ? ownDisplay : "";
        setenv("DISPLAY", xvfb.display().c_str(), 1);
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
        if (ownDisplay)
            setenv("DISPLAY", restore.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    std::ofstream(go) << "go";
    const int exitCode = tmtest::WaitForExit(peer, 30000);
    ASSERT_TRUE(started);
    EXPECT_EQ(exitCode, 0) << "the preview program passed and ended";
}

} // namespace
