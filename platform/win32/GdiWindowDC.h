#pragma once
// What GDI offers the window layer: device contexts that paint into a window's picture.
// The window layer's GetDC, GetWindowDC, ReleaseDC, BeginPaint and EndPaint are built on these.
// System code never includes this header.

#include <windef.h>

namespace platform {

// A DC that draws into PictureOf(hwnd); for a null hwnd, the screen DC (32 bpp, desktop size).
// Returns nullptr when hwnd is no window.
HDC OpenWindowDC(HWND hwnd);
// Ends a DC from OpenWindowDC; returns 1 when it was one, else 0.
int CloseWindowDC(HWND hwnd, HDC dc);

} // namespace platform
