/*
 * Sizes, allocates and checks packed DIBs. NewDibBlock derives the row stride and colour table
 * from width and depth and writes the header into a zeroed block. DibLock locks a block of any
 * origin and recomputes the same sizes from its header. It exposes the palette and pixel pointers
 * only when header, table and rows all fit within GlobalSize.
 */
#include "ui/toolkit/DibBlock.h"

#include <cstdlib>
#include <cstring>

namespace {

// The largest picture GDI draws; nothing larger is worth a block.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

bool KnownDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

size_t DibStride(int width, int bits)
{
    if (width <= 0 || !KnownDepth(bits))
        return 0;
    // Rounds the bits per row up to a 32-bit boundary: width 3 at 24 bits is 72 bits, rounded to
    // 96 bits, or 12 bytes.
    return (size_t(width) * size_t(bits) + 31) / 32 * 4;
}

int DibPaletteEntries(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount > 8)
        return 0;
    const DWORD full = DWORD(1) << header.biBitCount;
    return int(header.biClrUsed != 0 && header.biClrUsed <= full ? header.biClrUsed : full);
}

HGLOBAL NewDibBlock(int width, int height, int bits)
{
    const size_t stride = DibStride(width, bits);
    // INT32_MIN is refused because its row count does not fit an int.
    if (stride == 0 || height == 0 || height == INT32_MIN)
        return nullptr;
    const int64_t rows = std::llabs(int64_t(height));
    if (int64_t(width) * rows > kMaxPixels)
        return nullptr;
    // 4 bytes per RGBQUAD: 8 bits gives 1024 bytes, 1 bit gives 8.
    const size_t paletteBytes = bits <= 8 ? (size_t(4) << bits) : 0;
    const size_t imageBytes = stride * size_t(rows);
    HGLOBAL block
        = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + paletteBytes + imageBytes);
    if (!block)
        return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!header) {
        GlobalFree(block);
        return nullptr;
    }
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = WORD(bits);
    header->biCompression = BI_RGB;
    header->biSizeImage = DWORD(imageBytes);
    header->biXPelsPerMeter = 72;
    header->biYPelsPerMeter = 72;
    header->biClrUsed = bits <= 8 ? (DWORD(1) << bits) : 0;
    header->biClrImportant = 0;
    GlobalUnlock(block);
    return block;
}

DibLock::DibLock(HGLOBAL block)
{
    if (!block)
        return;
    const SIZE_T size = GlobalSize(block);
    if (size < sizeof(BITMAPINFOHEADER))
        return;
    auto* base = static_cast<uint8_t*>(GlobalLock(block));
    if (!base)
        return;
    // Recorded as soon as the lock succeeds, so the destructor unlocks even when a later check
    // rejects the header.
    m_block = block;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(base);
    const size_t stride = DibStride(header->biWidth, header->biBitCount);
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size || header->biCompression != BI_RGB
        || stride == 0 || header->biHeight == 0 || header->biHeight == INT32_MIN)
        return;
    const int64_t rows = std::llabs(int64_t(header->biHeight));
    if (int64_t(header->biWidth) * rows > kMaxPixels)
        return;
    // The table starts biSize bytes in, which may exceed 40 for longer headers; a biClrUsed above
    // 2^bits counts as the full table.
    const uint64_t paletteBytes = uint64_t(DibPaletteEntries(*header)) * sizeof(RGBQUAD);
    // Summed in 64 bits so a large stated size cannot wrap below the block size.
    const uint64_t needed = uint64_t(header->biSize) + paletteBytes + uint64_t(stride) * uint64_t(rows);
    if (needed > size)
        return;
    m_header = header;
    m_palette = base + header->biSize;
    m_pixels = m_palette + paletteBytes;
    m_width = header->biWidth;
    m_rows = int(rows);
    m_bits = header->biBitCount;
    m_topDown = header->biHeight < 0;
    m_stride = stride;
}

DibLock::~DibLock()
{
    if (m_block)
        GlobalUnlock(m_block);
}
