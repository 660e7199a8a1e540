/*
 * Loads BMP and TGA data into a packed DIB block and draws such blocks on a device context. Both
 * loaders empty the image first and build the picture in a local DibImage. They move its block
 * over with Detach and Attach only after every read has succeeded, so a failure leaves this image
 * empty. Attach is where a block changes owner: it frees the previous block and re-reads width,
 * height and depth through DibLock. The drawing functions turn top-left source coordinates into
 * GDI's first-row-in-memory ones.
 */
#include "ui/toolkit/DibImage.h"

#include "engine/io/DataStream.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/NamedSource.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr WORD kBmpSignature = 0x4D42; // "BM"

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

DibImage::DibImage() : m_width(0), m_height(0), m_bits(0), m_block(nullptr) { }

DibImage::~DibImage()
{
    Attach(nullptr);
}

bool DibImage::Create(int width, int height, int bits)
{
    Attach(NewDibBlock(width, height, bits));
    return m_block != nullptr;
}

void DibImage::Attach(HGLOBAL block)
{
    // Attaching the block already held keeps it instead of freeing it.
    if (m_block && m_block != block)
        GlobalFree(m_block);
    m_block = block;
    // Reset before reading, so a null or unreadable block leaves size and depth 0.
    m_width = m_height = m_bits = 0;
    DibLock lock(block);
    if (lock.Valid()) {
        m_width = lock.Header()->biWidth;
        m_height = lock.Header()->biHeight;
        m_bits = lock.Bits();
    }
}

HGLOBAL DibImage::Detach()
{
    // Cleared before Attach so the block handed out is not freed.
    HGLOBAL block = m_block;
    m_block = nullptr;
    Attach(nullptr);
    return block;
}

bool DibImage::LoadBmp(const char* name, int mode, ResourcePack* pack)
{
    // Emptied first so every early return leaves no picture.
    Attach(nullptr);
    NamedSource source;
    if (!source.Open(name, mode, pack))
        return false;
    // File header (14 bytes) and the part of the info header every version shares (40 bytes),
    // read as bytes: the file is little-endian whatever the structures' packing.
    uint8_t head[14 + 40];
    if (!source.ReadExact(head, sizeof(head)) || U16(head) != kBmpSignature)
        return false;
    const uint32_t pixelOffset = U32(head + 10);
    const uint8_t* info = head + 14;
    const uint32_t infoSize = U32(info);
    const int32_t width = int32_t(U32(info + 4));
    const int32_t height = int32_t(U32(info + 8));
    const uint16_t planes = U16(info + 12);
    const uint16_t bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    const uint32_t coloursUsed = U32(info + 32);
    // Only uncompressed data is accepted; a zero height has no rows and INT32_MIN has no positive
    // row count.
    if (infoSize < 40 || planes != 1 || compression != BI_RGB || height == 0 || height == INT32_MIN)
        return false;
    const size_t stride = DibStride(width, bits);
    if (stride == 0)
        return false;
    int paletteEntries = 0;
    if (bits <= 8) {
        // A table larger than the depth allows is refused here rather than cut to the full size.
        if (coloursUsed > (1u << bits))
            return false;
        paletteEntries = coloursUsed ? int(coloursUsed) : (1 << bits);
    }
    // A longer info header (a later version) is passed over; the colour table follows it.
    const int64_t tableStart = 14 + int64_t(infoSize);
    // E.g. a 40-byte info header at 8 bits: the table runs from byte 54 to byte 1078, 256 entries
    // of 4 bytes.
    const int64_t tableEnd = tableStart + int64_t(paletteEntries) * 4;
    // Pixels start where the file header says; 0 there means right after the colour table.
    const int64_t pixelStart = pixelOffset ? int64_t(pixelOffset) : tableEnd;
    const int64_t remaining = source.Remaining();
    const int64_t position = int64_t(sizeof(head));
    // position + remaining is taken as the stream's end. The pixels may neither start inside the
    // colour table nor past that end.
    if (pixelStart < tableEnd || remaining < 0 || pixelStart > position + remaining)
        return false;
    // The rows must fit in what follows the pixel start; compared by division, since stride times
    // rows can pass 64 bits for the widths and heights a header can state.
    const uint64_t rows = uint64_t(std::llabs(int64_t(height)));
    if (rows > uint64_t(position + remaining - pixelStart) / stride)
        return false;
    // Cannot overflow here: the division check bounds stride times rows by the bytes left.
    const int64_t pixelBytes = int64_t(stride * rows);

    DibImage image;
    if (!image.Create(width, height, bits))
        return false;
    {
        DibLock lock(image.m_block);
        // The new block must hold exactly the rows the file states, or the read below would under-
        // or over-fill it.
        if (!lock.Valid() || uint64_t(lock.Stride()) * uint64_t(lock.Rows()) != uint64_t(pixelBytes))
            return false;
        DataStream& stream = source.Stream();
        // Seeks are absolute from the stream start. A short read fails the load, and the local
        // image frees its block on the way out.
        if (stream.Seek(long(tableStart), 0) != tableStart
            || !source.ReadExact(lock.Palette(), paletteEntries * 4))
            return false;
        if (stream.Seek(long(pixelStart), 0) != pixelStart || !source.ReadExact(lock.Pixels(), pixelBytes))
            return false;
    }
    // Detach empties the local image, so its destructor leaves the block now held here alone.
    Attach(image.Detach());
    return m_block != nullptr;
}

bool DibImage::LoadTga(const char* name, int mode, ResourcePack* pack)
{
    Attach(nullptr);
    // The source is closed at the end of this scope; only the decoded picture is kept.
    std::unique_ptr<TgaImage> tga;
    {
        NamedSource source;
        if (!source.Open(name, mode, pack))
            return false;
        tga = source.Stream().ReadTga();
    }
    // Only uncompressed 32-bit true colour without a colour map can be copied straight into the
    // DIB.
    if (!tga || tga->imageType != 2 || tga->colourMapType != 0 || tga->pixelDepth != 32 || tga->width == 0
        || tga->height == 0)
        return false;
    // E.g. 64 by 32 pixels need 8192 bytes.
    const size_t needed = size_t(tga->width) * size_t(tga->height) * 4;
    if (tga->pixels.size() < needed)
        return false;
    DibImage image;
    // A positive height makes a bottom-up DIB, matching the TGA rows stored bottom row first.
    if (!image.Create(tga->width, tga->height, 32))
        return false;
    {
        DibLock lock(image.m_block);
        // 32-bit rows need no padding, so stride times rows equals width times height times 4.
        if (!lock.Valid() || lock.Stride() * size_t(lock.Rows()) != needed)
            return false;
        std::memcpy(lock.Pixels(), tga->pixels.data(), needed);
    }
    Attach(image.Detach());
    return m_block != nullptr;
}

void DibImage::DrawAt(HDC dc, int x, int y) const
{
    DrawDibAtOrigin(dc, x, y, m_block);
}

void DibImage::DrawPart(HDC dc, int x, int y, int srcX, int srcY, int width, int height) const
{
    const RECT dest {x, y, x + width, y + height};
    // Source and destination have the same size, so DrawDib copies 1:1.
    const RECT source {srcX, srcY, srcX + width, srcY + height};
    DrawDib(dc, dest, m_block, &source);
}

bool DrawDib(HDC dc, const RECT& dest, HGLOBAL dib, const RECT* source)
{
    DibLock lock(dib);
    if (!dc || !lock.Valid())
        return false;
    const RECT whole {0, 0, lock.Width(), lock.Rows()};
    const RECT& from = source ? *source : whole;
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const int sw = from.right - from.left, sh = from.bottom - from.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return false;
    // Source rectangles count from the top; GDI counts them from the DIB's first row in memory.
    const int ySource = lock.TopDown() ? from.top : lock.Rows() - from.bottom;
    // All rows are passed, so the source offset alone picks the part drawn.
    if (dw == sw && dh == sh)
        return SetDIBitsToDevice(dc, dest.left, dest.top, DWORD(dw), DWORD(dh), from.left, ySource, 0,
                   UINT(lock.Rows()), lock.Pixels(), lock.Info(), DIB_RGB_COLORS)
            > 0;
    // The brush origin is reset for HALFTONE; the mode and the origin are both put back
    // afterwards.
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    POINT oldOrigin {};
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    const int lines = StretchDIBits(dc, dest.left, dest.top, dw, dh, from.left, ySource, sw, sh,
        lock.Pixels(), lock.Info(), DIB_RGB_COLORS, SRCCOPY);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    // SetStretchBltMode answers 0 when it fails, and then there is no old mode to restore.
    if (oldMode)
        SetStretchBltMode(dc, oldMode);
    return lines > 0;
}

bool DrawDibAtOrigin(HDC dc, int x, int y, HGLOBAL dib)
{
    DibLock lock(dib);
    if (!dc || !lock.Valid())
        return false;
    // Source origin 0,0 with all rows: the whole picture, unscaled.
    return SetDIBitsToDevice(dc, x, y, DWORD(lock.Width()), DWORD(lock.Rows()), 0, 0, 0, UINT(lock.Rows()),
               lock.Pixels(), lock.Info(), DIB_RGB_COLORS)
        > 0;
}
