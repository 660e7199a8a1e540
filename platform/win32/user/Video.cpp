#include "platform/win32/user/Video.h"

#include "platform/d3d9/gl/DriverRoom.h"
#include "platform/win32/user/DesktopPresence.h"
#include "platform/win32/user/ForeignHost.h"
#include "platform/win32/user/MessageQueue.h"
#include "platform/win32/user/PrivateX11.h"
#include "platform/win32/user/SdlEvents.h"
#include "platform/win32/user/WindowTable.h"
#include "platform/win32/user/XErrors.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

namespace platform::user {

namespace {

std::mutex g_startLock;
std::atomic<bool> g_started {false};
std::atomic<bool> g_ready {false};
std::atomic<DWORD> g_videoThread {0};
std::atomic<Uint32> g_wakeEvent {0};
bool g_x11 = false;
std::atomic<bool> g_openGlHeldBack {false};
std::string g_failure;
volatile std::sig_atomic_t g_hungUp = 0;

void OnHangUp(int)
{
    g_hungUp = 1;
}

// SDL turns SIGINT and SIGTERM into SDL_QUIT, which asks every window to close: the program then
// saves and cleans up as when the user ends it. A hang-up (the terminal closed, the session
// ended) is the same request and is answered the same way. A hang-up ignored on purpose (nohup)
// stays ignored.
void CatchHangUp()
{
    struct sigaction current { };
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action { };
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

void TranslateHangUp()
{
    if (!g_hungUp)
        return;
    g_hungUp = 0;
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    TranslateSdlEvent(quit);
}

// What could not be opened, for the one line a start that cannot show a window prints.
std::string DisplayFailure()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (display && *display)
        return std::string("cannot open the display \"") + display + "\"";
    if (wayland && *wayland)
        return "no display to open (DISPLAY is not set; a Wayland session needs Xwayland)";
    return "no display to open (DISPLAY is not set)";
}

// Whether the X server of DISPLAY has more than one screen.
bool SeveralXScreens()
{
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    Display* display = PrivateX11Display();
    return display && ScreenCount(display) > 1;
}

// The program is an X program: its window numbers (the preview's host, an owner) are X windows
// and one copy runs per X display. So SDL's X11 video serves, whatever SDL would pick itself (its
// Wayland video where a compositor runs), unless off-screen video is asked for by name.
void ChooseX11Video()
{
    if (HeadlessVideoAsked())
        return;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // With XRandR, SDL takes the monitors of every screen of the server as its displays, all of
    // them at the same coordinates, and places a window on the first screen's whatever DISPLAY
    // names. Without it, SDL's one display is the screen DISPLAY names, at its size.
    if (SeveralXScreens())
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_XRANDR, "0", SDL_HINT_OVERRIDE);
}

// SDL video on a driver that shows something, or on an off-screen one asked for by name.
bool StartSdlVideo()
{
    ChooseX11Video();
    // SDL's set-up sends requests of its own, which may fail as well.
    CatchXErrors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        g_failure = DisplayFailure();
        return false;
    }
    if (IsHeadlessVideo(SDL_GetCurrentVideoDriver()) && !HeadlessVideoAsked()) {
        // SDL's own fallback where no display opened: windows there would be seen by nobody, and
        // nobody could end the program through them.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_failure = DisplayFailure();
        return false;
    }
    return true;
}

} // namespace

bool EnsureVideo()
{
    {
        std::lock_guard<std::mutex> guard(g_startLock);
        if (!g_started) {
            g_started = true;
            g_videoThread = CurrentThreadId();
            // Closing the last window is the program's business (WM_CLOSE), not a reason to quit.
            SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
            // A click that activates a window is also a click in it, as on Windows.
            SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
            // Long compositions and results arrive whole, not cut at the event's fixed buffer.
            SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
            if (StartSdlVideo()) {
                g_ready = true;
                const char* driver = SDL_GetCurrentVideoDriver();
                g_x11 = driver && std::strcmp(driver, "x11") == 0;
                // In place of SDL's handler, which ends the program through Xlib's.
                if (g_x11)
                    CatchXErrors();
                g_wakeEvent = SDL_RegisterEvents(1);
                // The OpenGL driver stays loaded for the program's life. Otherwise closing the last
                // OpenGL window (a device made again, a display mode change) unloads it, to be
                // loaded again with the next one, and what the driver still held is left behind
                // in code that is gone, past any tool's power to tell whose it was.
                if (platform::d3d9::AddressSpaceLeft() >= platform::d3d9::kDriverLoadRoom)
                    SDL_GL_LoadLibrary(nullptr);
                else
                    g_openGlHeldBack = true;
                // Posts from other threads to the video thread's queue wake its event wait.
                CurrentQueue().SetWakeHook([] { WakeVideoThread(); });
                CatchHangUp();
            }
        }
    }
    return OnVideoThread() && g_ready;
}

bool OnVideoThread()
{
    return g_started && g_videoThread == CurrentThreadId();
}

bool VideoReady()
{
    return g_ready;
}

bool OpenGlHeldBack()
{
    return g_openGlHeldBack;
}

bool VideoStarted()
{
    return g_started;
}

std::string VideoFailure()
{
    std::lock_guard<std::mutex> guard(g_startLock);
    return g_failure;
}

bool VideoIsX11()
{
    return g_ready && g_x11;
}

void PumpNative()
{
    if (!g_ready || !OnVideoThread())
        return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type != g_wakeEvent)
            TranslateSdlEvent(event);
    }
    TranslateHangUp();
    TranslateForeignEvents();
}

void WaitNative(int milliseconds)
{
    if (!g_ready || !OnVideoThread())
        return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds) && event.type != g_wakeEvent)
        TranslateSdlEvent(event);
}

bool NativeNeedsPolling()
{
    return ForeignHost::AnyAlive();
}

void WakeVideoThread()
{
    if (!g_ready || g_wakeEvent == 0 || g_wakeEvent == static_cast<Uint32>(-1))
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = g_wakeEvent;
    SDL_PushEvent(&event);
}

} // namespace platform::user
