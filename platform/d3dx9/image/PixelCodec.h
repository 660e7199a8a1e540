#pragma once
// Conversion between pixel memory of any PixelFormat and colours of four floats: the common form
// in which the loaders key, filter and convert.

#include "platform/d3dx9/image/PixelFormat.h"

#include <cstdint>

namespace platform {

// Red, green, blue and alpha; 0..1 for the normalised formats (R32F holds any float in red).
struct ColourF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

// Reads rect of view into out (rect width x height colours, row by row). Channels a format lacks
// read as 1 (alpha of X formats; green, blue and alpha of R32F). False for an invalid view or a
// rectangle outside it.
bool ReadPixels(const ConstPixelView& view, const ImageRect& rect, ColourF* out);

// Writes rect width x height colours into rect of view, rounding to the nearest value of each
// channel or, with dither, by an ordered 4x4 dither on channels of fewer than 8 bits (placed by the
// pixel's position in the view). Block-compressed views are re-encoded block by block; blocks only
// partly covered keep their other pixels. False for an invalid view or a rectangle outside it.
bool WritePixels(const PixelView& view, const ImageRect& rect, const ColourF* colours, bool dither);

// 0xAARRGGBB of a colour (each channel clamped to 0..1 and rounded), and back.
uint32_t ToArgb(const ColourF& colour);
ColourF FromArgb(uint32_t argb);

} // namespace platform
