#pragma once
// Window regions set with SetWindowRgn, for the window layer: the shape of a top-level window is
// applied to its native window at once; the layer asks for the rectangles (hit testing, a native
// window made later) and drops them when the window goes.

#include <windef.h>

#include <vector>

namespace platform {

// The rectangles of hwnd's region, in window coordinates; false when it has none (all of it shows).
bool WindowRegionRects(HWND hwnd, std::vector<RECT>* rects);
// Applies hwnd's region (or its absence) to its native window again, e.g. after it was made anew.
void ReapplyWindowRegion(HWND hwnd);
// Forgets hwnd's region; the window layer calls it when the window is destroyed.
void ForgetWindowRegion(HWND hwnd);

} // namespace platform
