/*
 * Draws a looping strip of four bubble frames stacked top to bottom in one image, each a frameSize
 * square holding a pale, mostly see-through disc with a wobbly outline, a stronger rim and a
 * bright glint toward the upper left.
 */
#include "tools/scenerygen/SceneryTextures.h"

#include <algorithm>
#include <cmath>

namespace scenery {

namespace {

float SmoothStep(float edge0, float edge1, float x)
{
    // edge1 must differ from edge0; the curve gives 0 at edge0, 1 at edge1 and 0.5 halfway
    // between.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

Image MakeBubbleStrip(int frameSize)
{
    constexpr int kFrames = 4;
    constexpr float kTwoPi = 6.28318530718f;
    Image image(frameSize, frameSize * kFrames);
    const float centre = 0.5f * frameSize, radius = 0.4f * frameSize;
    for (int frame = 0; frame < kFrames; ++frame) {
        // The outline wobbles a little from frame to frame, as a rising bubble does.
        const float wobble = kTwoPi * static_cast<float>(frame) / kFrames;
        for (int y = 0; y < frameSize; ++y) {
            for (int x = 0; x < frameSize; ++x) {
                const float dx = (x + 0.5f - centre) / radius, dy = (y + 0.5f - centre) / radius;
                const float angle = std::atan2(dy, dx);
                // The two sine terms move the outline by at most 0.075 of the radius, and wobble
                // advances a quarter turn per frame, so a fifth frame would match the first and
                // the strip loops.
                const float outline = 1.0f + 0.05f * std::sin(2.0f * angle + wobble)
                    + 0.025f * std::sin(3.0f * angle - wobble);
                const float d = std::sqrt(dx * dx + dy * dy) / outline;
                const float inside = 1.0f - SmoothStep(0.96f, 1.02f, d);
                const float rim = SmoothStep(0.6f, 0.97f, d) * inside;
                const float hx = dx + 0.38f, hy = dy + 0.38f;
                const float glint
                    = 1.0f - SmoothStep(0.0f, 0.22f, std::sqrt(hx * hx * 0.8f + hy * hy * 1.6f));
                // Faint fill, squared rim and glint add up and are clamped, so the glint region is
                // fully opaque.
                const float alpha = std::clamp(0.12f * inside + 0.75f * rim * rim + glint, 0.0f, 1.0f);
                image.Set(x, frame * frameSize + y,
                    Colour {0.82f + 0.18f * glint, 0.93f + 0.07f * glint, 1.0f, alpha});
            }
        }
    }
    return image;
}

} // namespace scenery
