#pragma once
// A view of pixels GDI draws into or reads from: 1 bpp (monochrome, most significant bit first),
// 24 bpp (B, G, R) or 32 bpp (B, G, R, A), rows `pitch` bytes apart from the top row down (a
// negative pitch for bottom-up storage). Inside GDI a colour is 0xAARRGGBB, the value of a 32-bit
// pixel read as a little-endian word; a monochrome pixel is 0 (black) or 1 (white).

#include <windef.h>

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

inline uint32_t ArgbFromColorref(COLORREF colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
inline COLORREF ColorrefFromArgb(uint32_t argb)
{
    return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}
// A colour drawn onto a monochrome surface: light colours give white.
inline uint32_t MonoFromColour(uint32_t argb)
{
    const uint32_t sum = ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
    return sum >= 384 ? 1u : 0u;
}

struct Surface {
    uint8_t* top = nullptr;
    ptrdiff_t pitch = 0;
    int width = 0;
    int height = 0;
    int bpp = 0;

    bool Valid() const { return top && width > 0 && height > 0; }
    bool Mono() const { return bpp == 1; }
    uint8_t* Row(int y) const { return top + y * pitch; }
    RECT Bounds() const { return RECT {0, 0, width, height}; }

    // Colour surfaces: 0xAARRGGBB (alpha 0 for 24 bpp). Monochrome: 0 or 1.
    uint32_t Get(int x, int y) const
    {
        const uint8_t* row = Row(y);
        switch (bpp) {
        case 32: {
            const uint8_t* p = row + x * 4;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        }
        case 24: {
            const uint8_t* p = row + x * 3;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
        default:
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        }
    }
    void Set(int x, int y, uint32_t value) const
    {
        uint8_t* row = Row(y);
        switch (bpp) {
        case 32: {
            uint8_t* p = row + x * 4;
            p[0] = uint8_t(value);
            p[1] = uint8_t(value >> 8);
            p[2] = uint8_t(value >> 16);
            p[3] = uint8_t(value >> 24);
            break;
        }
        case 24: {
            uint8_t* p = row + x * 3;
            p[0] = uint8_t(value);
            p[1] = uint8_t(value >> 8);
            p[2] = uint8_t(value >> 16);
            break;
        }
        default: {
            const uint8_t bit = uint8_t(0x80 >> (x & 7));
            if (value & 1)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= uint8_t(~bit);
        }
        }
    }
};

bool IntersectRects(const RECT& a, const RECT& b, RECT* out);
inline bool RectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Fills the part of rect inside the surface: a colour (0xAARRGGBB) on colour surfaces, which
// the monochrome ones turn into black or white.
void FillSurface(const Surface& surface, const RECT& rect, uint32_t argb);
// Inverts the colour bits (not alpha) of the part of rect inside the surface.
void InvertSurface(const Surface& surface, const RECT& rect);
// Blends one glyph's coverage (0-255 per pixel, `width` bytes a row) at (x, y) in colour, inside clip.
void BlendCoverage(const Surface& surface, const RECT& clip, int x, int y, const uint8_t* coverage, int width,
    int height, uint32_t argb);
// The same for 32-bit surfaces meant to be drawn over something else: covered pixels take the
// colour's R, G, B and an alpha of coverage x the colour's alpha (the larger where glyphs meet).
void CoverageToAlpha(const Surface& surface, const RECT& clip, int x, int y, const uint8_t* coverage,
    int width, int height, uint32_t argb);

} // namespace platform::gdi
