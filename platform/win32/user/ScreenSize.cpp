#include "platform/win32/user/ScreenSize.h"

#include "platform/win32/user/PrivateX11.h"
#include "platform/win32/user/Video.h"
#include "platform/win32/user/XErrors.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <mutex>
// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

namespace platform::user {

namespace {

// The X screen's size, asked of the server at most every so often: a frame asks for it, and a
// screen changes size seldom.
constexpr std::chrono::milliseconds kFresh {200};

bool XScreenSize(int* width, int* height)
{
    static std::chrono::steady_clock::time_point asked {};
    static int knownWidth = 0;
    static int knownHeight = 0;
    std::lock_guard<std::recursive_mutex> guard(PrivateX11Lock());
    const auto now = std::chrono::steady_clock::now();
    if (knownWidth <= 0 || now - asked >= kFresh) {
        Display* display = PrivateX11Display();
        if (!display)
            return false;
        ::Window root = 0;
        int x = 0;
        int y = 0;
        unsigned w = 0;
        unsigned h = 0;
        unsigned border = 0;
        unsigned depth = 0;
        XErrorTrap trap;
        const Status status
            = XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth);
        if (!status || trap.Caught() || w == 0 || h == 0)
            return false;
        asked = now;
        knownWidth = static_cast<int>(w);
        knownHeight = static_cast<int>(h);
    }
    *width = knownWidth;
    *height = knownHeight;
    return true;
}

} // namespace

bool CurrentScreenSize(int display, int* width, int* height)
{
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.w <= 0
        || mode.h <= 0)
        return false;
    *width = mode.w;
    *height = mode.h;
    // With several displays on one screen, the screen is their union, not one of them.
    if (VideoIsX11() && display == 0 && SDL_GetNumVideoDisplays() == 1)
        XScreenSize(width, height);
    return true;
}

} // namespace platform::user
