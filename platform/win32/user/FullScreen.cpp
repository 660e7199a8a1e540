#include "platform/win32/user/FullScreen.h"

#include "platform/win32/user/Messaging.h"
#include "platform/win32/user/NativeWindows.h"

#include <SDL2/SDL.h>

#include <map>

namespace platform {

using namespace platform::user;

namespace {
// Windowed rectangles of the windows now full screen.
std::map<HWND, RECT> g_windowed;
} // namespace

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
        if (window->sdl && !window->foreign && !window->nativeGone) {
            SDL_DisplayMode mode {};
            mode.w = width;
            mode.h = height;
            mode.refresh_rate = refreshRate;
            SDL_DisplayMode closest {};
            const int display = SDL_GetWindowDisplayIndex(window->sdl);
            if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &mode, &closest))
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
            SDL_SetWindowFullscreen(window->sdl, 0);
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
