#pragma once
// How GDI reaches windows: the window layer's services of NativeWindow.h, or, in tests, a stand-in
// with windows of its own.

#include "platform/win32/NativeWindow.h"

#include <windef.h>

namespace platform::gdi {

class WindowLink {
public:
    virtual ~WindowLink() = default;
    virtual WindowPicture* PictureOf(HWND window) = 0;
    virtual void PictureChanged(HWND window) = 0;
    virtual SDL_Window* NativeWindowOf(HWND window) = 0;
    virtual bool ClientAreaInNative(HWND window, RECT* area) = 0;
};

// The link in use.
WindowLink& Windows();
// Puts a stand-in in place (null: the window layer again); returns the one it replaces.
WindowLink* SetWindowLink(WindowLink* link);

} // namespace platform::gdi
