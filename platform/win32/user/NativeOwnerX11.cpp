/*
 * Looks up the X11 display and window behind an SDL window, and sets that window's transient-for
 * hint to an owner X window, flushing so the window manager learns of it at once.
 */
#include "platform/win32/user/NativeOwnerX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::user {

namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info)
{
    if (!window)
        return false;
    // SDL_GetWindowWMInfo needs the compiled SDL version filled in before it is called.
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11 && info->info.x11.display;
}

} // namespace

unsigned long NativeXWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    return X11Info(window, &info) ? static_cast<unsigned long>(info.info.x11.window) : 0;
}

bool SetNativeOwner(SDL_Window* window, unsigned long owner)
{
    SDL_SysWMinfo info;
    if (!owner || !X11Info(window, &info))
        return false;
    XSetTransientForHint(info.info.x11.display, info.info.x11.window, static_cast<::Window>(owner));
    XFlush(info.info.x11.display);
    return true;
}

} // namespace platform::user
