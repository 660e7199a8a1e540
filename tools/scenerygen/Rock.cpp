#include "tools/scenerygen/HeightField.h"
#include "tools/scenerygen/Noise.h"
#include "tools/scenerygen/SceneryTextures.h"

#include <algorithm>
#include <cmath>

namespace scenery {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Speckled grey granite: weathered rounded lumps with dark crevices, and small crystals of
// black, white and pink.
Colour Granite(float u, float v, int x, int y, float* height)
{
    constexpr uint32_t seed = 0x0c0a0101U;
    const float lumps = Fbm(u * 3, v * 3, 0, 3, 3, 1, 6, seed, 0.55f);
    const float ridges = 1.0f - std::abs(Fbm(u * 5, v * 5, 0, 5, 5, 1, 4, seed + 4));
    const float crevice = SmoothStep(0.92f, 0.99f, ridges);
    const CellDistances crystal = Cellular(u * 128, v * 128, 128, seed + 1);
    const float crystalPick = static_cast<float>(crystal.id >> 8) * (1.0f / 16777216.0f);
    *height = 9.0f * lumps - 3.0f * crevice + 0.4f * (crystal.second - crystal.nearest)
        + 0.3f * Hash01(x, y, 0, seed + 2);
    Colour c = Mix(Colour {0.44f, 0.44f, 0.43f}, Colour {0.66f, 0.65f, 0.62f},
        0.5f + 1.2f * Fbm(u * 6, v * 6, 0, 6, 6, 1, 5, seed + 3));
    if (crystalPick < 0.1f)
        c = Mix(c, Colour {0.12f, 0.12f, 0.13f}, 0.7f);
    else if (crystalPick < 0.16f)
        c = Mix(c, Colour {0.9f, 0.89f, 0.86f}, 0.6f);
    else if (crystalPick < 0.2f)
        c = Mix(c, Colour {0.74f, 0.54f, 0.5f}, 0.5f);
    return Mix(c, Colour {0.16f, 0.16f, 0.17f}, 0.7f * crevice);
}

// Dark slate broken into plates by cracks, with patches of green growth.
Colour Slate(float u, float v, int x, int y, float* height)
{
    constexpr uint32_t seed = 0x0c0a0202U;
    const float warpU = 0.03f * Fbm(u * 5, v * 5, 0, 5, 5, 1, 3, seed);
    const float warpV = 0.03f * Fbm(u * 5, v * 5, 0, 5, 5, 1, 3, seed + 1);
    const CellDistances plate = Cellular((u + warpU) * 7, (v + warpV) * 7, 7, seed + 2);
    const float edge = plate.border;
    const float crack = 1.0f - SmoothStep(0.0f, 0.045f, edge);
    const float tilt = static_cast<float>(plate.id & 0xff) / 255.0f;
    const float relief = Fbm(u * 8, v * 8, 0, 8, 8, 1, 6, seed + 3, 0.6f);
    // Each plate stands at its own height but slopes down into the cracks, so no step shows.
    const float rise = SmoothStep(0.0f, 0.2f, edge);
    *height = 8.0f * relief + 3.0f * tilt * rise - 5.0f * crack + 0.3f * Hash01(x, y, 0, seed + 4);
    Colour c = Mix(
        Colour {0.24f, 0.26f, 0.30f}, Colour {0.40f, 0.42f, 0.46f}, tilt * 0.6f + 0.5f * (relief + 0.5f));
    c = Scale(c, 0.9f + 0.35f * Fbm(u * 24, v * 24, 0, 24, 24, 1, 3, seed + 7));
    const float growth = SmoothStep(0.0f, 0.25f, Fbm(u * 3, v * 3, 0, 3, 3, 1, 5, seed + 5))
        * SmoothStep(-0.3f, 0.2f, Fbm(u * 32, v * 32, 0, 32, 32, 1, 2, seed + 6));
    c = Mix(c, Colour {0.27f, 0.38f, 0.22f}, 0.8f * growth);
    return Mix(c, Colour {0.06f, 0.06f, 0.07f}, 0.85f * crack);
}

// Layered sandstone: strata of uneven thickness in ochre, rust and cream, each stepping out of
// the face, rough and pitted by weathering.
Colour Sandstone(float u, float v, int x, int y, float* height)
{
    constexpr uint32_t seed = 0x0c0a0303U;
    constexpr int kLayers = 8;
    static const Colour palette[] = {{0.74f, 0.52f, 0.32f}, {0.60f, 0.34f, 0.22f}, {0.84f, 0.72f, 0.52f},
        {0.52f, 0.36f, 0.26f}, {0.78f, 0.58f, 0.42f}, {0.68f, 0.44f, 0.28f}};
    const float warp = 0.6f * Fbm(u * 2, v * 2, 0, 2, 2, 1, 4, seed)
        + 0.25f * Fbm(u * 2, v * 16, 0, 2, 16, 1, 3, seed + 4);
    const float layer = kLayers * v + warp;
    const float fl = std::floor(layer);
    const float f = layer - fl;
    // Layer indices repeat every kLayers, so the colours tile too.
    const int index = (static_cast<int>(fl) % kLayers + kLayers) % kLayers;
    const Colour& own = palette[Hash(index, 0, 0, seed + 5) % 6];
    const Colour& next = palette[Hash((index + 1) % kLayers, 0, 0, seed + 5) % 6];
    Colour c = Mix(own, next, SmoothStep(0.8f, 1.0f, f));
    const float fine = 0.5f + 0.5f * std::sin(kTwoPi * (5.0f * layer) + 1.3f);
    c = Scale(c, 0.88f + 0.08f * fine + 0.3f * Fbm(u * 16, v * 16, 0, 16, 16, 1, 3, seed + 6));

    // Weathering pits in some cells only, of varied size.
    const CellDistances pit = Cellular(u * 24, v * 24, 24, seed + 1);
    const float pitSize
        = (pit.id & 0xff) < 60 ? 0.08f + 0.15f * static_cast<float>((pit.id >> 8) & 0xff) / 255.0f : 0.0f;
    const float hole = pitSize > 0.0f ? 1.0f - SmoothStep(pitSize * 0.4f, pitSize, pit.nearest) : 0.0f;
    const float relief = Fbm(u * 8, v * 8, 0, 8, 8, 1, 6, seed + 2, 0.6f);
    // Each layer leans out of the face and ends in a step (a sawtooth, so it still tiles).
    const float rough = Fbm(u * 48, v * 48, 0, 48, 48, 1, 3, seed + 7);
    *height = 3.0f * f + 7.0f * relief + 2.0f * rough + 0.3f * fine - 2.0f * hole
        + 0.4f * Hash01(x, y, 0, seed + 3);
    return Mix(c, Colour {0.35f, 0.20f, 0.13f}, 0.6f * hole);
}

} // namespace

Image MakeRock(int variant, int size)
{
    HeightField relief(size);
    std::vector<Colour> albedo(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            Colour& c = albedo[static_cast<size_t>(y) * size + x];
            float& h = relief.At(x, y);
            if (variant == 1)
                c = Granite(u, v, x, y, &h);
            else if (variant == 2)
                c = Slate(u, v, x, y, &h);
            else
                c = Sandstone(u, v, x, y, &h);
        }
    }
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.Set(x, y,
                Scale(albedo[static_cast<size_t>(y) * size + x], 0.35f + 0.9f * relief.Light(x, y, 0.5f)));
    return image;
}

} // namespace scenery
