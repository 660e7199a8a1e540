#pragma once
// The heart of the surface loaders: a rectangle of one pixel view goes into a rectangle of another,
// colour-keyed, resized with a filter and converted to the target's format.

#include "platform/d3dx9/image/PixelCodec.h"
#include "platform/d3dx9/image/Resampler.h"

#include <cstdint>
#include <string>

namespace platform {

// A colour key in the 0xAARRGGBB form: 0 means no key. A key with alpha 0xFF..0x01 matches a pixel
// whose four channels equal it; a key with alpha 0 (a plain 0x00RRGGBB colour) matches on red,
// green and blue alone, so a colour taken from an opaque picture still finds its pixels.
bool MatchesColourKey(uint32_t argb, uint32_t colourKey);

// Replaces every colour that matches the key (compared as 0xAARRGGBB) by transparent black.
void ApplyColourKey(ColourF* colours, size_t count, uint32_t colourKey);

struct PixelLoadOptions {
    ResizeFilter filter = ResizeFilter::None;
    bool dither = false; // ordered dither into channels of fewer than 8 bits
    uint32_t colourKey = 0; // see MatchesColourKey
};

// Loads sourceRect of source into targetRect of target (null rectangle: the whole view). Source
// pixels matching the colour key become transparent black before filtering. With the None filter
// the rectangles' top-left corners are aligned and the part of the target rectangle that the
// source does not cover becomes transparent black; the other filters scale the source rectangle
// to the target rectangle. A same-format, same-size load without a key copies the bytes as they
// are (whole blocks for compressed formats). False (with a reason in error) for an invalid view or
// a rectangle that is empty or lies outside its view; the target is then left untouched.
bool LoadPixels(const PixelView& target, const ImageRect* targetRect, const ConstPixelView& source,
    const ImageRect* sourceRect, const PixelLoadOptions& options, std::string* error = nullptr);

} // namespace platform
