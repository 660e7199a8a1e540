#pragma once
// Rectangles that may overlap cut into pieces that do not: every point covered by any of them
// lies in exactly one piece, which knows every rectangle over it. What is added once per
// rectangle (each fish's glow over its own rectangle of one shared image) is then added once per
// point, weighed by all the rectangles there.

#include "engine/render/PixelRect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct RectPiece {
    PixelRect rect; // width and height those of the rectangles
    std::vector<size_t> covering; // the indices of the last rectangles over it, in their order
    size_t Owner() const { return covering.back(); } // the last of them
};

// A piece knows the last `keep` (at least 1) of the rectangles over it; pieces side by side and
// one under the other with the same rectangles known and the same edges are one. Empty
// rectangles cover nothing.
std::vector<RectPiece> SplitIntoPieces(const std::vector<PixelRect>& rects, size_t keep = SIZE_MAX);
