#include "platform/win32/user/FullScreen.h"

#include "platform/win32/user/Messaging.h"
#include "platform/win32/user/NativeWindows.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <map>
// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

using namespace platform::user;

namespace {
// Windowed rectangles of the windows now full screen.
std::map<HWND, RECT> g_windowed;

// Whether a window manager looks after the window's screen. Without one (a bare X server), SDL's
// full-screen request changes nothing on screen, so the layer covers the display itself.
bool WindowManagerRunning(SDL_Window* sdl)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    ::Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
        &type, &format, &count, &after, &data);
    const bool found = status == Success && data && count == 1;
    if (data)
        XFree(data);
    return found;
}
} // namespace

bool IsWindowFullScreen(HWND hwnd)
{
    return g_windowed.count(hwnd) != 0;
}

bool SetWindowFullScreen(HWND hwnd, bool fullScreen, int width, int height, int refreshRate)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window || (window->style & WS_CHILD) || window->destroying)
        return false;
    const RECT oldClient = ClientRectOf(*window);
    const POINT oldOrigin = ClientOriginOf(*window);
    if (fullScreen) {
        if (!g_windowed.count(hwnd))
            g_windowed[hwnd] = window->rect;
        // The record changes first, so that SDL's own news of the change finds nothing new.
        {
            std::lock_guard<std::recursive_mutex> guard(TableLock());
            const RECT frame = FrameOf(window->style, window->exStyle, false);
            window->rect = RECT {-frame.left, -frame.top, width + frame.right, height + frame.bottom};
            window->minimized = false;
            window->maximized = false;
        }
        if (window->sdl && !window->foreign && !window->nativeGone && !WindowManagerRunning(window->sdl)) {
            NativeApplyBounds(*window);
        } else if (window->sdl && !window->foreign && !window->nativeGone) {
            SDL_DisplayMode mode {};
            mode.w = width;
            mode.h = height;
            mode.refresh_rate = refreshRate;
            SDL_DisplayMode closest {};
            const int display = SDL_GetWindowDisplayIndex(window->sdl);
            // A size SDL knows no mode of is the screen's own after it changed under the program
            // (SDL keeps the modes it read at start): the window manager fits the window to it,
            // while a mode of another size would have SDL size the window to that.
            if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &mode, &closest) && closest.w == width
                && closest.h == height)
                SDL_SetWindowDisplayMode(window->sdl, &closest);
            if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) != 0)
                return false;
        }
    } else {
        auto it = g_windowed.find(hwnd);
        {
            std::lock_guard<std::recursive_mutex> guard(TableLock());
            if (it != g_windowed.end())
                window->rect = it->second;
        }
        if (it != g_windowed.end())
            g_windowed.erase(it);
        if (window->sdl && !window->foreign && !window->nativeGone) {
            if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) {
                SDL_SetWindowFullscreen(window->sdl, 0);
                // SDL leaves the border and the sizing of a full-screen window as they are, so
                // the window's style, set while it was full screen, is applied now.
                NativeApplyStyle(*window);
            }
            NativeApplyBounds(*window);
        }
    }
    const RECT client = ClientRectOf(*window);
    const POINT origin = ClientOriginOf(*window);
    const bool sized = client.right != oldClient.right || client.bottom != oldClient.bottom;
    const bool moved = origin.x != oldOrigin.x || origin.y != oldOrigin.y;
    if (sized) {
        SyncPicture(*window);
        InvalidateWindow(window, nullptr, true);
    }
    if (moved)
        SendLocal(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (sized)
        SendLocal(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return true;
}

} // namespace platform
