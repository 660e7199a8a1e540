#pragma once
// Packed DIBs in movable global memory: a BITMAPINFOHEADER, the colour table (for 8 bits per pixel
// and fewer), then the pixel rows, each a multiple of 4 bytes, bottom-up for a positive height and
// top-down for a negative one. Blocks can come from anywhere (a caller may attach its own), so
// every use goes through DibLock, which checks the header against the block's real size first.

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Bytes per row, or 0 for a width or depth no DIB can have.
size_t DibStride(int width, int bits);
// Colour table entries a header implies: biClrUsed when it is set and fits, else 2^bits, and none
// above 8 bits.
int DibPaletteEntries(const BITMAPINFOHEADER& header);
// A new block with its header filled (40-byte header, no compression, 72 pixels per metre, the
// full colour table counted in biClrUsed and zeroed); null for a size or depth it cannot hold.
HGLOBAL NewDibBlock(int width, int height, int bits);

// Holds a block locked while it is in use.
class DibLock {
public:
    explicit DibLock(HGLOBAL block);
    ~DibLock();
    DibLock(const DibLock&) = delete;
    DibLock& operator=(const DibLock&) = delete;

    // True when the block holds a whole, uncompressed DIB of a known depth.
    bool Valid() const { return m_pixels != nullptr; }

    BITMAPINFO* Info() const { return reinterpret_cast<BITMAPINFO*>(m_header); }
    BITMAPINFOHEADER* Header() const { return m_header; }
    uint8_t* Palette() const { return m_palette; }
    uint8_t* Pixels() const { return m_pixels; }
    int Width() const { return m_width; }
    // The number of rows, whatever the orientation.
    int Rows() const { return m_rows; }
    int Bits() const { return m_bits; }
    bool TopDown() const { return m_topDown; }
    size_t Stride() const { return m_stride; }
    // Row r counted from the top of the picture.
    uint8_t* RowFromTop(int r) const
    {
        const int scan = m_topDown ? r : m_rows - 1 - r;
        return m_pixels + size_t(scan) * m_stride;
    }

private:
    HGLOBAL m_block = nullptr;
    BITMAPINFOHEADER* m_header = nullptr;
    uint8_t* m_palette = nullptr;
    uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_rows = 0;
    int m_bits = 0;
    bool m_topDown = false;
    size_t m_stride = 0;
};
