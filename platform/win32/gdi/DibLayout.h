#pragma once
// Caller-held DIB pixels described by a BITMAPINFO: bottom-up rows (positive height) or top-down
// rows (negative height), each a multiple of 4 bytes, uncompressed, with a colour table after the
// header for 8 bits and fewer. The rows present are scans [firstScan, firstScan + scanCount),
// scan 0 being the first row in memory order (the bottom row of a bottom-up DIB).

#include "platform/win32/gdi/Surface.h"

#include <wingdi.h>

#include <vector>

namespace platform::gdi {

class DibLayout {
public:
    // False for a header it cannot read: not BI_RGB, depth other than 1, 4, 8, 16, 24 or 32,
    // a zero or absurd size, or a colour table given by palette indices.
    bool Parse(const BITMAPINFO* info, UINT usage);
    // Writable formats: 24 and 32 bits.
    bool Writable() const { return m_bpp == 24 || m_bpp == 32; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool TopDown() const { return m_topDown; }
    size_t Stride() const { return m_stride; }
    int Bpp() const { return m_bpp; }

    // The scan that holds row y counted from the top of the image.
    int ScanOfRow(int y) const { return m_topDown ? y : m_height - 1 - y; }

    // A colour (0xAARRGGBB) of row `row` (memory order scan data) at x.
    uint32_t Read(const uint8_t* row, int x) const;
    void Write(uint8_t* row, int x, uint32_t argb) const;

    // Copies the top-down rectangle (x, y, w, h) of the image into a 32-bit surface held in
    // storage; rows or columns missing from the given scans are left 0.
    Surface Extract(const void* bits, UINT firstScan, UINT scanCount, int x, int y, int w, int h,
        std::vector<uint32_t>* storage) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    bool m_topDown = false;
    size_t m_stride = 0;
    std::vector<uint32_t> m_palette;
};

} // namespace platform::gdi
