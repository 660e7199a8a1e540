#include "platform/win32/user/NativeWindows.h"

#include "platform/win32/user/CursorImage.h"
#include "platform/win32/user/ForeignHost.h"
#include "platform/win32/user/NativeOwnerX11.h"
#include "platform/win32/user/Video.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform::user {

namespace {

Uint32 StyleFlags(const Window& window)
{
    Uint32 flags = 0;
    if ((window.style & WS_CAPTION) != WS_CAPTION && !(window.style & WS_THICKFRAME))
        flags |= SDL_WINDOW_BORDERLESS;
    if (window.style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

void ClientSize(const Window& window, int* width, int* height)
{
    const RECT client = ClientRectOf(window);
    *width = std::max<int>(1, client.right);
    *height = std::max<int>(1, client.bottom);
}

// The pixel formats Direct3D's back buffers need; set before a GL window is made because X11 picks
// the window's visual from them.
void SetGLWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The class icon on the window, and the smallest size the program allows a user to drag it to.
void ApplyIconAndLimits(Window& window)
{
    platform::CursorImage icon;
    if (window.cls && platform::CursorImageOf(window.cls->icon, &icon) && icon.isIcon) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_BGRA32);
        if (surface) {
            SDL_SetWindowIcon(window.sdl, surface);
            SDL_FreeSurface(surface);
        }
    }
    if ((window.style & WS_THICKFRAME) && window.minTrack.x > 0 && window.minTrack.y > 0) {
        const RECT frame = FrameOf(window.style, window.exStyle, false);
        SDL_SetWindowMinimumSize(window.sdl, std::max<int>(1, window.minTrack.x - frame.left - frame.right),
            std::max<int>(1, window.minTrack.y - frame.top - frame.bottom));
    }
}

// A top-level window with an owner (one of ours, or a window number of another program) stays
// with it on the desktop.
void ApplyOwner(const Window& window)
{
    if (!window.parent || (window.style & WS_CHILD))
        return;
    unsigned long owner = 0;
    if (WindowPtr local = FindLocal(window.parent)) {
        owner = NativeXWindow(local->sdl);
    } else {
        // X resource ids have 29 bits.
        const uintptr_t number = reinterpret_cast<uintptr_t>(window.parent);
        owner = number <= 0x1fffffff ? static_cast<unsigned long>(number) : 0;
    }
    SetNativeOwner(window.sdl, owner);
}

} // namespace

bool CreateNativeWindow(Window& window)
{
    int width = 0;
    int height = 0;
    ClientSize(window, &width, &height);
    const POINT origin = ClientOriginOf(window);

    if (window.foreignParent) {
        if (!EnsureVideo() || !VideoIsX11())
            return false;
        window.foreign = ForeignHost::Create(
            window.handle, window.parent, origin.x, origin.y, width, height, window.visible);
        if (!window.foreign)
            return false;
        SetGLWindowAttributes();
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, OpenGlHeldBack() ? "0" : "1");
        window.sdl = SDL_CreateWindowFrom(reinterpret_cast<void*>(window.foreign->xWindow()));
        if (!window.sdl) { // a driver without OpenGL still shows GDI pictures
            SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
            window.sdl = SDL_CreateWindowFrom(reinterpret_cast<void*>(window.foreign->xWindow()));
        }
        if (!window.sdl) {
            window.foreign.reset();
            return false;
        }
        window.sdlId = SDL_GetWindowID(window.sdl);
        return true;
    }

    // Only the video thread shows windows; those of other threads live without a native window.
    // On the video thread itself, a window that cannot be shown fails: a program left with only
    // windows nobody sees could not even be ended through them.
    if (!EnsureVideo())
        return !OnVideoThread();
    Uint32 flags = (OpenGlHeldBack() ? 0 : SDL_WINDOW_OPENGL) | StyleFlags(window)
        | (window.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SetGLWindowAttributes();
    window.sdl = SDL_CreateWindow(window.title.c_str(), origin.x, origin.y, width, height, flags);
    if (!window.sdl) // a driver without OpenGL still shows GDI pictures
        window.sdl = SDL_CreateWindow(window.title.c_str(), origin.x, origin.y, width, height,
            flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL));
    if (!window.sdl)
        return false;
    window.sdlId = SDL_GetWindowID(window.sdl);
    ApplyIconAndLimits(window);
    ApplyOwner(window);
    return true;
}

void DestroyNativeWindow(Window& window)
{
    if (window.sdl)
        SDL_DestroyWindow(window.sdl);
    window.sdl = nullptr;
    window.sdlId = 0;
    window.foreign.reset();
}

void NativeApplyBounds(Window& window)
{
    int width = 0;
    int height = 0;
    ClientSize(window, &width, &height);
    const POINT origin = ClientOriginOf(window);
    if (window.foreign) {
        // SDL took the X window over without listening to it, and it is sized on another
        // connection: SDL would keep the size it first found, and the picture, drawn at SDL's size,
        // would keep it too. SDL resizes the window itself first (moving it back to where it first
        // found it, which the bounds then set right).
        if (window.sdl && !window.nativeGone) {
            int sdlWidth = 0;
            int sdlHeight = 0;
            SDL_GetWindowSize(window.sdl, &sdlWidth, &sdlHeight);
            if (sdlWidth != width || sdlHeight != height)
                SDL_SetWindowSize(window.sdl, width, height);
        }
        window.foreign->SetBounds(origin.x, origin.y, width, height);
        return;
    }
    if (!window.sdl || window.nativeGone || window.minimized)
        return;
    SDL_SetWindowPosition(window.sdl, origin.x, origin.y);
    SDL_SetWindowSize(window.sdl, width, height);
}

void NativeApplyStyle(Window& window)
{
    if (!window.sdl || window.foreign || window.nativeGone)
        return;
    const Uint32 flags = StyleFlags(window);
    SDL_SetWindowBordered(window.sdl, (flags & SDL_WINDOW_BORDERLESS) ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(window.sdl, (flags & SDL_WINDOW_RESIZABLE) ? SDL_TRUE : SDL_FALSE);
    // SDL marks a window whose border it changes as transient for the root window, which loses
    // the owner.
    ApplyOwner(window);
}

void NativeApplyTitle(Window& window)
{
    if (window.sdl && !window.foreign && !window.nativeGone)
        SDL_SetWindowTitle(window.sdl, window.title.c_str());
}

void NativeShow(Window& window, bool show)
{
    if (window.foreign) {
        window.foreign->Show(show);
        return;
    }
    if (!window.sdl || window.nativeGone)
        return;
    if (show)
        SDL_ShowWindow(window.sdl);
    else
        SDL_HideWindow(window.sdl);
}

void NativeMinimize(Window& window)
{
    if (window.sdl && !window.foreign && !window.nativeGone)
        SDL_MinimizeWindow(window.sdl);
}

void NativeMaximize(Window& window)
{
    if (window.sdl && !window.foreign && !window.nativeGone)
        SDL_MaximizeWindow(window.sdl);
}

void NativeRestore(Window& window)
{
    if (window.sdl && !window.foreign && !window.nativeGone)
        SDL_RestoreWindow(window.sdl);
}

void NativeRaise(Window& window, bool focus)
{
    if (!window.sdl || window.foreign || window.nativeGone)
        return;
    SDL_RaiseWindow(window.sdl);
    if (focus)
        SDL_SetWindowInputFocus(window.sdl);
}

void NativeSetTopmost(Window& window, bool topmost)
{
    if (window.sdl && !window.foreign && !window.nativeGone)
        SDL_SetWindowAlwaysOnTop(window.sdl, topmost ? SDL_TRUE : SDL_FALSE);
}

} // namespace platform::user
