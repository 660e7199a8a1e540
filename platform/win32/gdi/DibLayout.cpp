/*
 * Reads a BITMAPINFO header into the layout needed to address caller-held DIB pixels, and converts
 * pixels between that layout and 0xAARRGGBB values. Parse must succeed before Read, Write,
 * ScanOfRow or Extract are used, since they rely on the width, height, depth, stride and palette
 * it sets. Extract walks a rectangle of the image top-down and maps each row to its scan. It reads
 * only pixels present in the supplied scans into a 32-bit surface backed by the caller's vector.
 */
#include "platform/win32/gdi/DibLayout.h"

#include <cstdlib>
#include <new>

namespace platform::gdi {

namespace {
// Cap on width * height, 2^28 pixels, for both headers and extracted rectangles.
constexpr int64_t kMaxPixels = int64_t(1) << 28;
}

bool DibLayout::Parse(const BITMAPINFO* info, UINT usage)
{
    if (!info || usage != DIB_RGB_COLORS)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A height equal to LONG's minimum is refused because its absolute value does not fit in a
    // LONG.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0
        || h.biHeight == LONG(0x80000000))
        return false;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    const int64_t height = std::llabs(int64_t(h.biHeight));
    if (int64_t(h.biWidth) * height > kMaxPixels)
        return false;
    m_width = h.biWidth;
    m_height = int(height);
    m_bpp = h.biBitCount;
    m_topDown = h.biHeight < 0;
    // Rows round up to whole 4-byte words: 10 pixels at 24 bits are 240 bits, and (240 + 31) / 32
    // * 4 = 32 bytes.
    m_stride = (size_t(m_width) * size_t(m_bpp) + 31) / 32 * 4;
    m_palette.clear();
    if (m_bpp <= 8) {
        const size_t full = size_t(1) << m_bpp;
        // The palette always has 2^bpp entries, so any index in the pixel data reads within it. A
        // biClrUsed of 0 or above 2^bpp means a full table, and entries beyond count stay black
        // with alpha 0.
        const size_t count = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
        const auto* table
            = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
        m_palette.assign(full, 0);
        for (size_t i = 0; i < count; ++i)
            m_palette[i]
                = uint32_t(table[i].rgbRed) << 16 | uint32_t(table[i].rgbGreen) << 8 | table[i].rgbBlue;
    }
    return true;
}

uint32_t DibLayout::Read(const uint8_t* row, int x) const
{
    switch (m_bpp) {
    case 32:
        return uint32_t(row[x * 4]) | uint32_t(row[x * 4 + 1]) << 8 | uint32_t(row[x * 4 + 2]) << 16
            | uint32_t(row[x * 4 + 3]) << 24;
    case 24:
        return uint32_t(row[x * 3]) | uint32_t(row[x * 3 + 1]) << 8 | uint32_t(row[x * 3 + 2]) << 16;
    case 16: {
        const uint32_t v = uint32_t(row[x * 2]) | uint32_t(row[x * 2 + 1]) << 8;
        // 16-bit pixels are 5-5-5. Each 5-bit channel is widened by repeating its top bits, so 31
        // becomes 255 and 16 becomes 132.
        auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
        return five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
    }
    case 8:
        return m_palette[row[x]];
    case 4:
        // The leftmost pixel of each byte is in the high nibble (or the high bit for 1 bit per
        // pixel).
        return m_palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
    default:
        return m_palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    }
}

void DibLayout::Write(uint8_t* row, int x, uint32_t argb) const
{
    // Only 24 and 32 bits can be written (see Writable). Bytes go blue, green, red, then alpha for
    // 32 bits.
    uint8_t* p = row + x * (m_bpp / 8);
    p[0] = uint8_t(argb);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb >> 16);
    if (m_bpp == 32)
        p[3] = uint8_t(argb >> 24);
}

Surface DibLayout::Extract(const void* bits, UINT firstScan, UINT scanCount, int x, int y, int w, int h,
    std::vector<uint32_t>* storage) const
{
    Surface s;
    if (!bits || w <= 0 || h <= 0 || int64_t(w) * h > kMaxPixels)
        return s;
    try {
        // Every pixel starts at 0 and keeps that value for rows and columns outside the image or
        // the given scans.
        storage->assign(size_t(w) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return s; // the call that wanted the pixels fails as it does on bad input
    }
    s.top = reinterpret_cast<uint8_t*>(storage->data());
    s.pitch = ptrdiff_t(w) * 4;
    s.width = w;
    s.height = h;
    s.bpp = 32;
    const auto* base = static_cast<const uint8_t*>(bits);
    for (int row = 0; row < h; ++row) {
        const int imageRow = y + row;
        if (imageRow < 0 || imageRow >= m_height)
            continue;
        const int64_t scan = ScanOfRow(imageRow);
        // Example: in a bottom-up image 100 rows high, top row 0 is scan 99; with firstScan 0 and
        // scanCount 50 it is absent and stays 0.
        if (scan < int64_t(firstScan) || scan >= int64_t(firstScan) + int64_t(scanCount))
            continue;
        const uint8_t* line = base + size_t(scan - firstScan) * m_stride;
        uint32_t* out = storage->data() + size_t(row) * size_t(w);
        for (int col = 0; col < w; ++col) {
            const int imageCol = x + col;
            if (imageCol >= 0 && imageCol < m_width)
                out[col] = Read(line, imageCol);
        }
    }
    return s;
}

} // namespace platform::gdi
