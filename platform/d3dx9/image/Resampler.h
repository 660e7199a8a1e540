#pragma once
// Resizing of colour arrays with the filters the texture and surface loaders offer.

#include "platform/d3dx9/image/PixelCodec.h"

#include <vector>

namespace platform {

enum class ResizeFilter {
    // No scaling: the overlapping top-left part is copied, the rest of the target is transparent black.
    None,
    // Nearest pixel by pixel centres.
    Point,
    // Bilinear between the four nearest pixel centres, edges clamped.
    Linear,
    // Each target pixel is the average of the source area it covers, weighted by overlap: a plain
    // 2x2 average when halving.
    Box,
};

// Resizes a sourceWidth x sourceHeight array (row by row) to targetWidth x targetHeight.
std::vector<ColourF> Resample(const ColourF* source, unsigned sourceWidth, unsigned sourceHeight,
    unsigned targetWidth, unsigned targetHeight, ResizeFilter filter);

} // namespace platform
