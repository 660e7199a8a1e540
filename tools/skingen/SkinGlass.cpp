/*
 * Gives the skin's controls a glass look for each state. GlassOf picks the colours and sheen
 * strength for a state, InkOf the matching glyph colour, and Solid wraps a fixed colour as a
 * Paint. GlassBody paints one body in four layers, each blended over the last: a two-part vertical
 * gradient, a white sheen fading down the upper part, a one-pixel rim, and a dark inner line that
 * deepens toward the bottom.
 */
#include "tools/skingen/SkinGlass.h"

#include <algorithm>
#include <cmath>

namespace skin {

Rgba Grey(const Rgba& c)
{
    // A weighted brightness, tinted slightly toward blue, with alpha kept.
    const float v = 0.30f * c.r + 0.59f * c.g + 0.11f * c.b;
    return Rgba {v * 0.9f + 0.03f, v * 0.95f + 0.03f, v + 0.04f, c.a};
}

Glass GlassOf(int state)
{
    using namespace palette;
    switch (state) {
    case Hot:
        return Glass {Lighter(kGlassTop, 0.18f), Lighter(kGlassBottom, 0.12f), Lighter(kRim, 0.45f), 0.42f};
    case Pressed:
        return Glass {
            Darker(kGlassBottom, 0.25f), Mix(kGlassTop, kGlassBottom, 0.35f), Darker(kRim, 0.15f), 0.08f};
    case Inactive: {
        Glass g {Grey(kGlassTop), Grey(kGlassBottom), Grey(kRim), 0.12f};
        // Lower alphas make disabled glass partly see-through.
        g.top.a = g.bottom.a = 0.55f;
        g.rim.a = 0.6f;
        return g;
    }
    default:
        // Normal and any state not listed above.
        return Glass {kGlassTop, kGlassBottom, kRim, 0.30f};
    }
}

void GlassBody(Canvas& c, float left, float top, float right, float bottom, float radius, const Glass& g)
{
    const float mid = (top + bottom) / 2;
    // The two gradient halves meet at half height, in a colour 55% of the way from top to bottom.
    const Rgba middle = Mix(g.top, g.bottom, 0.55f);
    c.FillRoundRect(left, top, right, bottom, radius, [&](float, float y) {
        if (y <= mid)
            return Mix(g.top, middle, (y - top) / (mid - top));
        return Mix(middle, g.bottom, (y - mid) / (bottom - mid));
    });
    // The sheen: a soft white band over the upper part.
    const float sheenBottom = top + (mid - top) * 0.85f;
    c.FillRoundRect(left + 1.5f, top + 1.5f, right - 1.5f, sheenBottom, std::max(radius - 1.5f, 1.0f),
        [&](float, float y) {
            return Rgba {1, 1, 1, g.sheen * (1 - (y - top) / (sheenBottom - top))};
        });
    c.StrokeRoundRect(left, top, right, bottom, radius, 1.0f, [&](float, float) { return g.rim; });
    // A darker line just inside the rim at the bottom gives the glass its depth.
    c.StrokeRoundRect(
        left + 1, top + 1, right - 1, bottom - 1, std::max(radius - 1, 1.0f), 1.0f, [&](float, float y) {
            // Alpha is 0 down to the middle and rises to 0.35 at the bottom edge.
            return Rgba {0, 0.02f, 0.05f, 0.35f * std::max(0.0f, (y - mid) / (bottom - mid))};
        });
}

Rgba InkOf(int state)
{
    using namespace palette;
    switch (state) {
    case Hot:
        return Lighter(kGlow, 0.35f);
    case Pressed:
        return Mix(kInk, kGlow, 0.5f);
    case Inactive:
        return Rgba {0.55f, 0.60f, 0.63f, 0.8f};
    default:
        return kInk;
    }
}

Paint Solid(const Rgba& colour)
{
    return [colour](float, float) { return colour; };
}

} // namespace skin
