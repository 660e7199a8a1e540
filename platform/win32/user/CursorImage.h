#pragma once
// The pictures of the layer's cursors, for GDI's GetIconInfo and the Direct3D hardware cursor.

#include <windef.h>

#include <cstdint>
#include <vector>

namespace platform {

struct CursorImage {
    int width = 0;
    int height = 0;
    int hotspotX = 0;
    int hotspotY = 0;
    bool isIcon = false;
    // B, G, R, A bytes per pixel, top row first; alpha 0 where the cursor is transparent.
    std::vector<uint32_t> pixels;
};

// The picture of a cursor or icon handle from LoadCursorA / LoadIconA; false for anything else.
bool CursorImageOf(HCURSOR cursor, CursorImage* image);

} // namespace platform
