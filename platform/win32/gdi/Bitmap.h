#pragma once
// A bitmap: a device bitmap (top-down rows, each a multiple of 2 bytes, 1, 24 or 32 bits per
// pixel) or a DIB section (24 or 32 bits, rows a multiple of 4 bytes, top-down or bottom-up, its
// memory handed to the caller).

#include "platform/win32/gdi/HandleTable.h"
#include "platform/win32/gdi/Surface.h"

#include <wingdi.h>

#include <memory>

namespace platform::gdi {

class DeviceContext;

class Bitmap : public GdiObject {
public:
    // Null for a size or depth that cannot be made; the pixels start zeroed.
    static std::shared_ptr<Bitmap> CreateDevice(int width, int height, int bpp);
    static std::shared_ptr<Bitmap> CreateDib(int width, int height, int bpp, bool topDown);
    // A device bitmap with the same size, depth and pixels.
    std::shared_ptr<Bitmap> Copy() const;

    Surface GetSurface() const;
    BITMAP Describe() const;
    // The bottom-up or top-down memory of a DIB section (its lowest address).
    uint8_t* Bits() const { return m_bits.get(); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bpp() const { return m_bpp; }
    int Stride() const { return m_stride; }
    bool IsDib() const { return m_dib; }

    // The DC it is selected into (a bitmap can be in one DC at a time).
    DeviceContext* selectedInto = nullptr;

private:
    static std::shared_ptr<Bitmap> Make(int width, int height, int bpp, int rowAlign, bool dib, bool topDown);

    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_stride = 0;
    bool m_dib = false;
    bool m_topDown = true;
    std::unique_ptr<uint8_t[]> m_bits;
};

} // namespace platform::gdi
