#pragma once
// A colour as four floats r, g, b, a in 0..1; a D3DXCOLOR, so it goes to Direct3D as it is.

#include <d3dx9math.h>

struct ColourValue : D3DXCOLOR {
    ColourValue() = default;
    ColourValue(float r_, float g_, float b_, float a_) : D3DXCOLOR(r_, g_, b_, a_) { }
    ColourValue(const D3DCOLORVALUE& c) : D3DXCOLOR(c) { }
    // From a packed 0xAARRGGBB word, each byte divided by 255.
    explicit ColourValue(D3DCOLOR argb) : D3DXCOLOR(argb) { }
};
