/*
 * Pixel operations on a Surface: filling a rectangle, inverting colours, and two ways of putting a
 * glyph's coverage mask onto pixels. Every routine first cuts its rectangle to the surface bounds
 * through IntersectRects, so callers may pass rectangles that lie partly or wholly outside, and
 * the loops then touch only pixels inside. The 32-bit fill and both coverage routines address row
 * bytes directly, while the other paths go through Surface::Set and Get. Monochrome surfaces get 0
 * or 1 from MonoFromColour.
 */
#include "platform/win32/gdi/Surface.h"

#include <algorithm>

namespace platform::gdi {

bool IntersectRects(const RECT& a, const RECT& b, RECT* out)
{
    RECT r {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
    // An empty overlap still writes a defined all-zero rectangle to out, so callers never read an
    // uninitialised result.
    if (RectEmpty(r)) {
        *out = RECT {0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

void FillSurface(const Surface& surface, const RECT& rect, uint32_t argb)
{
    RECT r;
    if (!surface.Valid() || !IntersectRects(rect, surface.Bounds(), &r))
        return;
    // On 32 bpp the 0xAARRGGBB value is stored as one word per pixel, which is the B, G, R, A byte
    // order of the surface, so whole row spans are filled at once.
    if (surface.bpp == 32) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(surface.Row(y));
            std::fill(row + r.left, row + r.right, argb);
        }
        return;
    }
    // The colour is turned into the surface's pixel value once, not once per pixel.
    const uint32_t value = surface.Mono() ? MonoFromColour(argb) : argb;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            surface.Set(x, y, value);
}

void InvertSurface(const Surface& surface, const RECT& rect)
{
    RECT r;
    if (!surface.Valid() || !IntersectRects(rect, surface.Bounds(), &r))
        return;
    // On monochrome surfaces the mask flips black and white. On colour surfaces it flips R, G and
    // B and leaves the alpha byte as it is.
    const uint32_t mask = surface.Mono() ? 1u : 0x00FFFFFFu;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            surface.Set(x, y, surface.Get(x, y) ^ mask);
}

namespace {

inline uint8_t Mix(uint32_t over, uint32_t under, uint32_t a)
{
    // This is a rounded division by 255. For over 255, under 0 and a 255: t = 65153, t >> 8 = 254,
    // and (65153 + 254) >> 8 = 255. For a 128 the same steps give 128.
    const uint32_t t = over * a + under * (255 - a) + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

} // namespace

void BlendCoverage(const Surface& surface, const RECT& clip, int x, int y, const uint8_t* coverage, int width,
    int height, uint32_t argb)
{
    RECT area;
    // The clip is first cut to the surface and then to the glyph box, so r holds only pixels that
    // are inside all three.
    if (!surface.Valid() || !IntersectRects(clip, surface.Bounds(), &area))
        return;
    const RECT glyph {x, y, x + width, y + height};
    RECT r;
    if (!IntersectRects(glyph, area, &r))
        return;
    const uint32_t red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
    const uint32_t mono = MonoFromColour(argb);
    for (int py = r.top; py < r.bottom; ++py) {
        // Coverage rows are counted from the glyph's own top (py - y), so rows cut off above the
        // clip are skipped and never read out of step.
        const uint8_t* cov = coverage + size_t(py - y) * size_t(width);
        uint8_t* row = surface.Row(py);
        for (int px = r.left; px < r.right; ++px) {
            const uint32_t a = cov[px - x];
            // Pixels with zero coverage keep their destination value.
            if (!a)
                continue;
            switch (surface.bpp) {
            case 32: {
                uint8_t* p = row + px * 4;
                p[0] = Mix(blue, p[0], a);
                p[1] = Mix(green, p[1], a);
                p[2] = Mix(red, p[2], a);
                // The alpha byte is cleared on 32 bpp, so blended pixels come out with alpha 0.
                p[3] = 0;
                break;
            }
            case 24: {
                uint8_t* p = row + px * 3;
                p[0] = Mix(blue, p[0], a);
                p[1] = Mix(green, p[1], a);
                p[2] = Mix(red, p[2], a);
                break;
            }
            default:
                // Depths other than 24 and 32 cannot blend, so coverage 128 to 255 sets the pixel
                // to the colour's black or white and lower coverage leaves it unchanged.
                if (a >= 128)
                    surface.Set(px, py, mono);
            }
        }
    }
}

void CoverageToAlpha(const Surface& surface, const RECT& clip, int x, int y, const uint8_t* coverage,
    int width, int height, uint32_t argb)
{
    RECT area;
    // Only 32 bpp surfaces are handled; any other depth returns without drawing.
    if (!surface.Valid() || surface.bpp != 32 || !IntersectRects(clip, surface.Bounds(), &area))
        return;
    const RECT glyph {x, y, x + width, y + height};
    RECT r;
    if (!IntersectRects(glyph, area, &r))
        return;
    const uint32_t alpha = argb >> 24;
    const uint32_t rgb = argb & 0x00FFFFFFu;
    for (int py = r.top; py < r.bottom; ++py) {
        const uint8_t* cov = coverage + size_t(py - y) * size_t(width);
        uint32_t* row = reinterpret_cast<uint32_t*>(surface.Row(py));
        for (int px = r.left; px < r.right; ++px) {
            if (!cov[px - x])
                continue;
            // The alpha is coverage × colour alpha / 255, rounded the same way as Mix. For
            // coverage 255 and alpha 128, t = 32768, which gives 128.
            const uint32_t t = cov[px - x] * alpha + 128;
            // Taking the larger of the new alpha and the alpha already in place means overlapping
            // glyph edges keep the stronger coverage instead of adding up.
            const uint32_t a = std::max((t + (t >> 8)) >> 8, row[px] >> 24);
            // R, G and B are overwritten with the colour rather than blended, because the alpha
            // alone carries the coverage.
            row[px] = (a << 24) | rgb;
        }
    }
}

} // namespace platform::gdi
