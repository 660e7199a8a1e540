#pragma once
// Sizes of texture levels and the levels themselves, made by box filtering.

#include "platform/d3dx9/image/Image.h"
#include "platform/d3dx9/image/Resampler.h"

namespace platform {

// The smallest power of two not below value (1 for 0 and 1); values above 2^31 give 2^31.
unsigned RoundUpToPowerOfTwo(unsigned value);

// Levels of a full chain down to 1 x 1 (each level halves both sides, rounding down, at least 1);
// 0 for an empty size.
unsigned MipLevelCount(unsigned width, unsigned height);

// The levels of a width x height texture with `levels` levels (0: the full chain) made from image:
// level i is the image's own level i when the image holds one of that size (its blocks kept), level
// 0 is otherwise the image's level 0 resized with filter, and every other level is box-filtered from
// the level above. Out gets the image's format and file type. False when the size is empty or
// larger than the image limits, or levels exceeds the full chain.
bool BuildTextureLevels(const Image& image, unsigned width, unsigned height, unsigned levels,
    ResizeFilter filter, Image* out, std::string* error = nullptr);

} // namespace platform
