#pragma once
// An icon or cursor: an AND mask and a colour image (none for a monochrome one, whose mask is
// twice as high with the XOR image below the AND mask), and a hot spot.

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/HandleTable.h"

#include <memory>

namespace platform::gdi {

class Icon : public GdiObject {
public:
    bool isIcon = true;
    DWORD hotX = 0;
    DWORD hotY = 0;
    std::shared_ptr<Bitmap> mask;
    std::shared_ptr<Bitmap> colour; // null for a monochrome icon

    int ImageWidth() const { return mask->Width(); }
    int ImageHeight() const { return colour ? colour->Height() : mask->Height() / 2; }
};

} // namespace platform::gdi
