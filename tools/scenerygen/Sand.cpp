/*
 * Builds the seamless sand texture in two passes over the same grid. The first pass fills a
 * HeightField with relief: lopsided ripples bent by slow noise, lumps, fine grains and per-texel
 * specks. It also fills a separate tint field, so colour varies independently of the relief. The
 * second pass mixes two sand colours by that tint and swaps in rare mineral grains. It then shades
 * each texel by the relief's lighting, which is why the whole height field must be filled before
 * any texel is shaded. Every noise layer uses the fixed seed plus its own offset.
 */
#include "tools/scenerygen/HeightField.h"
#include "tools/scenerygen/Noise.h"
#include "tools/scenerygen/SceneryTextures.h"

#include <cmath>

namespace scenery {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr uint32_t kSeed = 0x5a4d0001U;
} // namespace

Image MakeSand(int size)
{
    HeightField relief(size);
    std::vector<float> tint(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            // Ripples: a whole number of crests across the tile, bent by slow noise. The
            // profile is lopsided (gentle windward side, steeper lee) as wind ripples are.
            const float bend = Fbm(u * 3, v * 3, 0, 3, 3, 1, 3, kSeed);
            // The whole-number factors 2 and 9 make the phase grow by exactly 4π across u and 18π
            // across v, so the plain sine meets itself at the tile edges; only the bend term can
            // shift it.
            const float phase = kTwoPi * (2.0f * u + 9.0f * v + 1.6f * bend);
            // The half-strength second harmonic with a 0.6 offset skews each crest, giving the
            // lopsided profile; the sum stays within about ±1.3.
            const float crest = std::sin(phase) + 0.3f * std::sin(2.0f * phase + 0.6f);
            // Varies ripple height from place to place; where the noise is 0 the ripples keep 0.55
            // of their full height.
            const float strength = 0.55f + 0.45f * Fbm(u * 2, v * 2, 0, 2, 2, 1, 2, kSeed + 1);
            // Lumps, then grains a few texels across.
            const float lumps = Fbm(u * 8, v * 8, 0, 8, 8, 1, 3, kSeed + 2);
            const float grains = GradientNoise(u * 160, v * 160, 0, 160, 160, 1, kSeed + 3);
            // Subtracting 0.5 centres the per-texel hash around zero, so specks both raise and
            // lower the relief.
            const float speck = Hash01(x, y, 0, kSeed + 4) - 0.5f;
            // The weights rank the layers: ripples (3.2) dominate, then lumps (1.6), grains (0.55)
            // and specks (0.35).
            relief.At(x, y) = 3.2f * strength * crest + 1.6f * lumps + 0.55f * grains + 0.35f * speck;
            tint[static_cast<size_t>(y) * size + x] = Fbm(u * 4, v * 4, 0, 4, 4, 1, 4, kSeed + 5);
        }
    }

    const Colour light = {0.91f, 0.81f, 0.62f}, dark = {0.76f, 0.62f, 0.43f};
    const Colour darkGrain = {0.45f, 0.36f, 0.27f}, paleGrain = {0.99f, 0.96f, 0.88f};
    const Colour redGrain = {0.72f, 0.45f, 0.30f};
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A tint of 0 lands halfway between dark and light, and each 0.1 of tint moves it a
            // further 0.09.
            Colour c = Mix(dark, light, 0.5f + 0.9f * tint[static_cast<size_t>(y) * size + x]);
            // Scattered mineral grains of other colours.
            const float pick = Hash01(x, y, 1, kSeed + 6);
            // Of all texels, 2.5% take the dark grain, the next 1.5% (0.025 to 0.04) the pale one
            // and 0.8% (0.04 to 0.048) the red one; the rest keep the sand colour. This hash uses
            // a different third argument and seed from the relief speck, so colour grains and
            // relief specks fall on unrelated texels.
            if (pick < 0.025f)
                c = Mix(c, darkGrain, 0.6f);
            else if (pick < 0.04f)
                c = Mix(c, paleGrain, 0.7f);
            else if (pick < 0.048f)
                c = Mix(c, redGrain, 0.6f);
            // Reads the relief from the first pass, which is complete by now.
            const float lit = relief.Light(x, y, 0.35f);
            const float grain = 0.06f * (Hash01(x, y, 2, kSeed + 7) - 0.5f);
            // Brightness runs from 0.45 when unlit to 1.23 when fully lit, with ±0.03 of per-texel
            // flicker added on top.
            image.Set(x, y, Scale(c, 0.45f + 0.78f * lit + grain));
        }
    }
    return image;
}

} // namespace scenery
