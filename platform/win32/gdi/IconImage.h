#pragma once
// The picture of an icon or cursor, for the window layer (system cursors, the device cursor).

#include <windef.h>

#include <cstdint>
#include <vector>

namespace platform {

struct IconImage {
    int width = 0;
    int height = 0;
    POINT hotSpot {0, 0};
    std::vector<uint32_t> pixels; // top-down rows, 0xAARRGGBB (B, G, R, A bytes in memory)
};

// An icon or cursor made with CreateIconIndirect: a pixel whose mask bit is set is transparent
// (all 0), any other takes its colour with alpha 0xFF; a monochrome cursor takes its colours from
// the lower half of its mask (1 white, 0 black). False for a handle that is no icon.
bool IconImageOf(HICON icon, IconImage* image);

} // namespace platform
