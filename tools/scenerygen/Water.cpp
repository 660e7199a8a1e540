/*
 * Generates two water textures from tiling noise. The surface colour blends deep to shallow blue
 * by a swell field, then paints pale crests from ridged noise whose coordinates are shifted
 * slightly by two further noise fields. The distortion map first builds a wave field from three
 * whole-frequency sines plus noise. It then takes central differences in x and y into two arrays
 * and records the largest slope. A final pass scales every slope by that largest one into colour,
 * so the strongest slope uses nearly the whole byte range whatever the field's amplitude.
 */
#include "tools/scenerygen/HeightField.h"
#include "tools/scenerygen/Noise.h"
#include "tools/scenerygen/SceneryTextures.h"

#include <algorithm>
#include <cmath>

namespace scenery {

namespace {

constexpr uint32_t kSurfaceSeed = 0x3a7e0001U;
constexpr uint32_t kDudvSeed = 0x3a7e0002U;

// Ridged noise: sharp crests where the noise crosses zero, like wave tops.
float Crests(float u, float v, int cells, int octaves, uint32_t seed)
{
    // Each term is a clamped ridge squared, so it lies in 0..1; dividing by the total of the
    // amplitudes keeps the result in 0..1 too.
    float sum = 0.0f, norm = 0.0f, amplitude = 1.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        // The cell count doubles each octave; the call below asks for 5, 10 and 20 cells.
        const int c = cells << octave;
        const float n = GradientNoise(u * c, v * c, 0, c, c, 1, seed + static_cast<uint32_t>(octave));
        // The ridge is 1 where the noise crosses zero and reaches 0 at |n| = 0.625; squaring it on
        // the next line sharpens the crest.
        const float ridge = 1.0f - std::abs(n) * 1.6f;
        sum += amplitude * std::max(0.0f, ridge) * std::max(0.0f, ridge);
        norm += amplitude;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

} // namespace

Image MakeWaterSurface(int size)
{
    const Colour deep = {0.07f, 0.27f, 0.45f}, shallow = {0.30f, 0.62f, 0.78f}, crest = {0.86f, 0.96f, 1.0f};
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            // Can leave 0..1 and is clamped when it is used.
            const float swell = 0.5f + 0.6f * Fbm(u * 3, v * 3, 0, 3, 3, 1, 4, kSurfaceSeed);
            // The u and v shifts come from separately seeded noise, so the crests wobble in both
            // directions by up to a few hundredths of the tile.
            const float wu = u + 0.04f * Fbm(u * 4, v * 4, 0, 4, 4, 1, 3, kSurfaceSeed + 1);
            const float wv = v + 0.04f * Fbm(u * 4, v * 4, 0, 4, 4, 1, 3, kSurfaceSeed + 2);
            const float tops = Crests(wu, wv, 5, 3, kSurfaceSeed + 3);
            Colour c = Mix(deep, shallow, std::clamp(swell, 0.0f, 1.0f));
            // The power and gain keep mid values dark and push high ones to full crest colour:
            // tops 0.5 gives 0.28, and tops of about 0.89 or more reach 1.
            c = Mix(c, crest, std::clamp(std::pow(tops, 2.2f) * 1.3f, 0.0f, 1.0f));
            image.Set(x, y, c);
        }
    }
    return image;
}

Image MakeWaterDudv(int size)
{
    // Slopes of a wave field: a few swells with whole numbers of crests per tile plus noise.
    HeightField waves(size);
    constexpr float kTwoPi = 6.28318530718f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            // Each sine has whole-number frequencies ((3,2), (-2,5), (7,1)), so it repeats at the
            // tile edges; the three directions cross to avoid parallel bands.
            const float swells = std::sin(kTwoPi * (3.0f * u + 2.0f * v))
                + 0.7f * std::sin(kTwoPi * (-2.0f * u + 5.0f * v))
                + 0.5f * std::sin(kTwoPi * (7.0f * u + 1.0f * v));
            // The noise carries weight 1 against 0.35 for the swells.
            waves.At(x, y) = 0.35f * swells + Fbm(u * 6, v * 6, 0, 6, 6, 1, 4, kDudvSeed);
        }
    }
    std::vector<float> du(static_cast<size_t>(size) * size), dv(du.size());
    // Starting above zero keeps the division below finite for a perfectly flat field.
    float largest = 1e-6f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y) * size + x;
            // Central difference: the height change between the neighbours on either side, two
            // texels apart.
            du[i] = waves.At(x + 1, y) - waves.At(x - 1, y);
            dv[i] = waves.At(x, y + 1) - waves.At(x, y - 1);
            largest = std::max({largest, std::abs(du[i]), std::abs(dv[i])});
        }
    }
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y) * size + x;
            // 128 / 255 is the zero offset; the strongest slope reaches the ends of the range.
            const float zero = 128.0f / 255.0f;
            image.Set(
                x, y, Colour {zero + 0.498f * du[i] / largest, zero + 0.498f * dv[i] / largest, zero, 1.0f});
        }
    }
    return image;
}

} // namespace scenery
