#pragma once
// Shapes a native window with the X shape extension (windows of other video drivers stay whole).
// Kept apart from the Windows names, which clash with X11's.

#include <cstddef>

struct SDL_Window;

namespace platform::gdi {

struct ShapeRect {
    int x;
    int y;
    int width;
    int height;
};

// The window shows only the rectangles (in its own coordinates); with whole set, all of it again.
// False when the window is not an X11 window or the server lacks the extension.
bool ApplyNativeShape(SDL_Window* window, const ShapeRect* rects, size_t count, bool whole);

} // namespace platform::gdi
