/*
 * Converts pixels between memory in the PixelFormat formats and ColourF floats. Uncompressed
 * formats go one pixel at a time through DecodePixel and EncodePixel. The DXT formats go a whole
 * 4x4 block at a time: the block is decoded to B, G, R, A bytes, the wanted pixels are replaced,
 * and the block is encoded again. ReadPixels and WritePixels check the view and rectangle once,
 * and the helpers rely on those bounds. Quantise and Expand are the pair that map 0..1 onto n-bit
 * integers and back.
 */
#include "platform/d3dx9/image/PixelCodec.h"

#include "platform/d3dx9/image/DxtCodec.h"
#include "platform/d3dx9/image/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Ordered dither thresholds, 0..15.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Values above 1, +infinity included, become 1.
float Clamp01(float v)
{
    // NaN fails the first test and becomes 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

unsigned Quantise(float v, unsigned bits, float threshold)
{
    // top is the largest n-bit value. Adding the threshold and truncating rounds to nearest when
    // the threshold is 0.5. For example, 0.5 at 5 bits gives 0.5 x 31 + 0.5 = 16.
    const unsigned top = (1u << bits) - 1;
    const unsigned q = unsigned(Clamp01(v) * float(top) + threshold);
    return q > top ? top : q;
}

float Expand(unsigned value, unsigned bits)
{
    // Divides by the largest n-bit value, so the top code maps to exactly 1.0. At 5 bits, 31 gives
    // 1.0 and 16 gives about 0.516.
    return float(value) / float((1u << bits) - 1);
}

void Store16(uint8_t* p, unsigned v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

ColourF DecodePixel(PixelFormat format, const uint8_t* p)
{
    switch (format) {
    case PixelFormat::R8G8B8:
        // The memory order is B, G, R, so red is the third byte.
        return {Expand(p[2], 8), Expand(p[1], 8), Expand(p[0], 8), 1.0f};
    case PixelFormat::A8R8G8B8:
        return {Expand(p[2], 8), Expand(p[1], 8), Expand(p[0], 8), Expand(p[3], 8)};
    case PixelFormat::X8R8G8B8:
        return {Expand(p[2], 8), Expand(p[1], 8), Expand(p[0], 8), 1.0f};
    case PixelFormat::R5G6B5: {
        const unsigned v = LoadLe16(p);
        // Red is in bits 11 to 15, green in bits 5 to 10 and blue in bits 0 to 4. For example,
        // 0xF800 is pure red.
        return {Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5), 1.0f};
    }
    case PixelFormat::X1R5G5B5:
    case PixelFormat::A1R5G5B5: {
        const unsigned v = LoadLe16(p);
        // Bit 15 is alpha, 0 or 1, only for A1R5G5B5; the X1 form reads as opaque.
        const float a = format == PixelFormat::A1R5G5B5 ? float(v >> 15) : 1.0f;
        return {Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5), a};
    }
    case PixelFormat::A4R4G4B4: {
        const unsigned v = LoadLe16(p);
        return {Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4), Expand(v >> 12, 4)};
    }
    case PixelFormat::R32F: {
        float r;
        std::memcpy(&r, p, 4);
        // The float is copied raw, with no clamping, so red may lie outside 0..1.
        return {r, 1.0f, 1.0f, 1.0f};
    }
    default:
        // Unknown and the DXT formats decode to all zeros here; blocks are read through ReadBlocks
        // instead.
        return {};
    }
}

void EncodePixel(PixelFormat format, const ColourF& c, float threshold, uint8_t* p)
{
    // 8-bit channels always round to nearest and ignore the threshold, so dithering affects only
    // the channels narrower than 8 bits.
    const float round = 0.5f;
    switch (format) {
    case PixelFormat::R8G8B8:
        p[0] = uint8_t(Quantise(c.b, 8, round));
        p[1] = uint8_t(Quantise(c.g, 8, round));
        p[2] = uint8_t(Quantise(c.r, 8, round));
        return;
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8:
        p[0] = uint8_t(Quantise(c.b, 8, round));
        p[1] = uint8_t(Quantise(c.g, 8, round));
        p[2] = uint8_t(Quantise(c.r, 8, round));
        // The pad byte of X8R8G8B8 is written as 0xFF.
        p[3] = format == PixelFormat::A8R8G8B8 ? uint8_t(Quantise(c.a, 8, round)) : 0xFF;
        return;
    case PixelFormat::R5G6B5:
        Store16(p,
            Quantise(c.r, 5, threshold) << 11 | Quantise(c.g, 6, threshold) << 5
                | Quantise(c.b, 5, threshold));
        return;
    case PixelFormat::X1R5G5B5:
    case PixelFormat::A1R5G5B5: {
        // The one-bit alpha goes through the threshold too. Without dither, alpha of 0.5 or more
        // becomes 1.
        const unsigned a = format == PixelFormat::A1R5G5B5 ? Quantise(c.a, 1, threshold) : 1;
        Store16(p,
            a << 15 | Quantise(c.r, 5, threshold) << 10 | Quantise(c.g, 5, threshold) << 5
                | Quantise(c.b, 5, threshold));
        return;
    }
    case PixelFormat::A4R4G4B4:
        Store16(p,
            Quantise(c.a, 4, threshold) << 12 | Quantise(c.r, 4, threshold) << 8
                | Quantise(c.g, 4, threshold) << 4 | Quantise(c.b, 4, threshold));
        return;
    case PixelFormat::R32F:
        // The raw float is stored, with no clamping.
        std::memcpy(p, &c.r, 4);
        return;
    default:
        // Unknown and the DXT formats write nothing here; blocks are written through WriteBlocks.
        return;
    }
}

// Fills the block buffer in the B, G, R, A byte order that DecodeDxtBlock and EncodeDxtBlock use.
void ToBgra(const ColourF& c, uint8_t* p)
{
    p[0] = uint8_t(Quantise(c.b, 8, 0.5f));
    p[1] = uint8_t(Quantise(c.g, 8, 0.5f));
    p[2] = uint8_t(Quantise(c.r, 8, 0.5f));
    p[3] = uint8_t(Quantise(c.a, 8, 0.5f));
}

bool Usable(const ConstPixelView& view, const ImageRect& rect)
{
    return IsValidView(view) && RectInside(rect, view.width, view.height);
}

void ReadBlocks(const ConstPixelView& view, const ImageRect& rect, ColourF* out)
{
    const unsigned blockBytes = BlockBytes(view.format);
    const int width = rect.Width();
    uint8_t pixels[64];
    // Walks every block the rectangle touches. For example, top 5 and bottom 9 visit block rows 1
    // and 2.
    for (int by = rect.top / 4; by <= (rect.bottom - 1) / 4; ++by) {
        for (int bx = rect.left / 4; bx <= (rect.right - 1) / 4; ++bx) {
            DecodeDxtBlock(
                view.format, view.bits + size_t(by) * view.pitch + size_t(bx) * blockBytes, pixels);
            for (int j = 0; j < 4; ++j) {
                const int y = by * 4 + j;
                // Each touched block is decoded once, even when only one of its pixels lies in the
                // rectangle.
                if (y < rect.top || y >= rect.bottom)
                    continue;
                for (int i = 0; i < 4; ++i) {
                    const int x = bx * 4 + i;
                    if (x < rect.left || x >= rect.right)
                        continue;
                    const uint8_t* p = pixels + (j * 4 + i) * 4;
                    // The output is indexed relative to the rectangle, so it comes out packed as
                    // rows of rect width.
                    out[size_t(y - rect.top) * width + (x - rect.left)]
                        = {Expand(p[2], 8), Expand(p[1], 8), Expand(p[0], 8), Expand(p[3], 8)};
                }
            }
        }
    }
}

void WriteBlocks(const PixelView& view, const ImageRect& rect, const ColourF* colours)
{
    const unsigned blockBytes = BlockBytes(view.format);
    const int width = rect.Width();
    const int lastX = int(view.width) - 1, lastY = int(view.height) - 1;
    uint8_t pixels[64];
    for (int by = rect.top / 4; by <= (rect.bottom - 1) / 4; ++by) {
        for (int bx = rect.left / 4; bx <= (rect.right - 1) / 4; ++bx) {
            uint8_t* block = view.bits + size_t(by) * view.pitch + size_t(bx) * blockBytes;
            // A block counts as covered when the rectangle holds each of its pixels that lie
            // inside the surface. For example, on a surface 10 wide, block 2 spans x 8 to 11, and
            // right = 10 > lastX = 9 counts.
            const bool covered = rect.left <= bx * 4 && rect.top <= by * 4
                && (rect.right >= bx * 4 + 4 || rect.right > lastX)
                && (rect.bottom >= by * 4 + 4 || rect.bottom > lastY);
            if (!covered)
                DecodeDxtBlock(view.format, block, pixels);
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const int x = bx * 4 + i, y = by * 4 + j;
                    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
                        ToBgra(colours[size_t(y - rect.top) * width + (x - rect.left)],
                            pixels + (j * 4 + i) * 4);
                }
            }
            // Pixels past the surface's edge repeat the nearest pixel inside, so they cannot pull
            // the block's end points away from the colours that show.
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const int x = bx * 4 + i, y = by * 4 + j;
                    if (x <= lastX && y <= lastY)
                        continue;
                    // On a surface 10 wide, block 2 fills x = 10 and x = 11 from column si = 9 - 8
                    // = 1 of the same block.
                    const int si = std::min(x, lastX) - bx * 4, sj = std::min(y, lastY) - by * 4;
                    std::memcpy(pixels + (j * 4 + i) * 4, pixels + (sj * 4 + si) * 4, 4);
                }
            }
            EncodeDxtBlock(view.format, pixels, block);
        }
    }
}

} // namespace

bool ReadPixels(const ConstPixelView& view, const ImageRect& rect, ColourF* out)
{
    // A null output buffer is refused along with a bad view or rectangle.
    if (!Usable(view, rect) || out == nullptr)
        return false;
    if (IsCompressed(view.format)) {
        ReadBlocks(view, rect, out);
        return true;
    }
    const unsigned bpp = BytesPerPixel(view.format);
    for (int y = rect.top; y < rect.bottom; ++y) {
        // A row starts at y x pitch, plus left x bytes per pixel.
        const uint8_t* p = view.bits + size_t(y) * view.pitch + size_t(rect.left) * bpp;
        for (int x = rect.left; x < rect.right; ++x, p += bpp)
            *out++ = DecodePixel(view.format, p);
    }
    return true;
}

bool WritePixels(const PixelView& view, const ImageRect& rect, const ColourF* colours, bool dither)
{
    if (!Usable(view, rect) || colours == nullptr)
        return false;
    if (IsCompressed(view.format)) {
        WriteBlocks(view, rect, colours);
        return true;
    }
    const unsigned bpp = BytesPerPixel(view.format);
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* p = view.bits + size_t(y) * view.pitch + size_t(rect.left) * bpp;
        for (int x = rect.left; x < rect.right; ++x, p += bpp) {
            // Without dither the threshold is 0.5, which rounds to nearest. With dither it is the
            // Bayer entry k of the pixel's surface position as (k + 0.5) / 16, from 1/32 to 31/32.
            // For k = 0 the value rounds up only when its fraction is at least 31/32.
            const float threshold = dither ? (float(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f : 0.5f;
            EncodePixel(view.format, *colours++, threshold, p);
        }
    }
    return true;
}

uint32_t ToArgb(const ColourF& c)
{
    // For example, red {1, 0, 0, 1} gives 0xFFFF0000.
    return Quantise(c.a, 8, 0.5f) << 24 | Quantise(c.r, 8, 0.5f) << 16 | Quantise(c.g, 8, 0.5f) << 8
        | Quantise(c.b, 8, 0.5f);
}

ColourF FromArgb(uint32_t argb)
{
    // Each byte is divided by 255, so ToArgb(FromArgb(x)) returns x.
    return {Expand((argb >> 16) & 255, 8), Expand((argb >> 8) & 255, 8), Expand(argb & 255, 8),
        Expand(argb >> 24, 8)};
}

} // namespace platform
