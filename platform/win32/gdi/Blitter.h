#pragma once
// Block transfers between surfaces with a raster operation (any of the 256 that combine source,
// destination and a solid brush), plain or stretched.
//
// Monochrome meets colour as GDI defines it: a monochrome source paints its 0 bits in the
// destination's text colour and its 1 bits in the destination's background colour; a colour
// source drawn onto a monochrome destination gives 1 where a pixel equals the source's
// background colour and 0 elsewhere.

#include "platform/win32/gdi/Surface.h"

#include <windef.h>

namespace platform::gdi {

struct BlitColours {
    uint32_t destText = 0; // 0xAARRGGBB
    uint32_t destBackground = 0x00FFFFFF;
    uint32_t sourceBackground = 0x00FFFFFF;
    uint32_t pattern = 0; // the destination's brush
};

// True when the operation reads the source.
bool RopUsesSource(DWORD rop);

// Copies width x height pixels from (sx, sy) of source to (dx, dy) of dest; the part outside
// either surface is left alone. source may be null when the operation does not read it.
void Blit(const Surface& dest, int dx, int dy, int width, int height, const Surface* source, int sx, int sy,
    DWORD rop, const BlitColours& colours);

// Stretches the source rectangle onto the destination rectangle; a negative width or height
// counts from the other edge and mirrors. COLORONCOLOR (and the monochrome modes) take the
// nearest source pixel; HALFTONE averages the source pixels each destination pixel covers.
void Stretch(const Surface& dest, int dx, int dy, int dw, int dh, const Surface* source, int sx, int sy,
    int sw, int sh, DWORD rop, int mode, const BlitColours& colours);

} // namespace platform::gdi
