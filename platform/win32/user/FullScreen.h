#pragma once
// Full screen for the Direct3D layer: the window layer owns the native window, so a device that
// goes full screen (or back) asks here. The window then covers the display mode (or gets its
// windowed rectangle back) and its program gets WM_SIZE and WM_MOVE, as Windows sends them when a
// full-screen device takes the window, without the size-move frame of a resize by the user.

#include <windef.h>

namespace platform {

// Full screen at width x height (refresh 0: any), or windowed again. False when hwnd is no
// top-level window of ours or the display refuses the mode.
bool SetWindowFullScreen(HWND hwnd, bool fullScreen, int width, int height, int refreshRate);

// Whether a device holds the window full screen.
bool IsWindowFullScreen(HWND hwnd);

} // namespace platform
