#pragma once
// A rectangle in pixels of a target of width x height pixels.

#include "engine/render/ScreenRect.h"

#include <d3d9.h>

struct PixelRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    UINT width = 0, height = 0;

    // The pixels of a width x height target the screen rectangle covers, one more on every side,
    // kept inside the target.
    static PixelRect FromScreenRect(UINT width, UINT height, const ScreenRect& rect);
    // The whole pixels it touches, one more at the top left and two more at the bottom right, kept
    // inside the target.
    D3DRECT ToD3DRect() const;
};
