#include "tools/scenerygen/Noise.h"
#include "tools/scenerygen/SceneryTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scenery {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr uint32_t kSeed = 0xca051000U;

// One travelling sine wave on the surface. Whole numbers of crests per tile and of periods per
// loop keep the surface, and so the light under it, tiling and looping.
struct Wave {
    int kx, ky, cycles;
    float amplitude, offset;
};

std::vector<Wave> SurfaceWaves()
{
    std::vector<Wave> waves;
    for (int i = 0; waves.size() < 18; ++i) {
        const int kx = static_cast<int>(Hash(i, 0, 0, kSeed) % 21) - 10;
        const int ky = static_cast<int>(Hash(i, 1, 0, kSeed) % 21) - 10;
        const float k = std::sqrt(static_cast<float>(kx * kx + ky * ky));
        if (k < 3.0f || k > 10.0f)
            continue;
        const int cycles = (Hash(i, 2, 0, kSeed) & 1U) ? 1 : -1;
        waves.push_back({kx, ky, cycles, 1.0f / (k * k), kTwoPi * Hash01(i, 3, 0, kSeed)});
    }
    return waves;
}

} // namespace

Image MakeCausticFrame(int frame, int frames, int size)
{
    // Light refracted by a wavy surface gathers into bright lines on the ground. Trace a dense
    // grid of rays through the surface, move each by the surface slope and count where they
    // land (wrapping around the tile); the count is the light.
    static const std::vector<Wave> waves = SurfaceWaves();
    const float phase = static_cast<float>(frame) / static_cast<float>(frames);
    constexpr int kRaysPerTexel = 3;
    const int rays = size * kRaysPerTexel;
    constexpr float kFocus = 0.0095f;
    std::vector<float> landed(static_cast<size_t>(size) * size, 0.0f);
    auto at = [&](int x, int y) -> float& {
        x = ((x % size) + size) % size;
        y = ((y % size) + size) % size;
        return landed[static_cast<size_t>(y) * size + x];
    };
    // Along a row of rays each wave's phase grows by a fixed step, so its cosine is carried
    // along by rotating a unit vector instead of being evaluated for every ray.
    std::vector<double> re(waves.size()), im(waves.size()), stepRe(waves.size()), stepIm(waves.size());
    for (size_t i = 0; i < waves.size(); ++i) {
        stepRe[i] = std::cos(static_cast<double>(kTwoPi) * waves[i].kx / rays);
        stepIm[i] = std::sin(static_cast<double>(kTwoPi) * waves[i].kx / rays);
    }
    for (int ry = 0; ry < rays; ++ry) {
        const float v = (ry + 0.5f) / rays;
        for (size_t i = 0; i < waves.size(); ++i) {
            const Wave& w = waves[i];
            const double start
                = kTwoPi * (w.kx * 0.5 / rays + static_cast<double>(w.ky) * v + w.cycles * phase) + w.offset;
            re[i] = std::cos(start);
            im[i] = std::sin(start);
        }
        for (int rx = 0; rx < rays; ++rx) {
            const float u = (rx + 0.5f) / rays;
            float gu = 0.0f, gv = 0.0f;
            for (size_t i = 0; i < waves.size(); ++i) {
                const float c = waves[i].amplitude * static_cast<float>(re[i]);
                gu += c * waves[i].kx;
                gv += c * waves[i].ky;
                const double r = re[i] * stepRe[i] - im[i] * stepIm[i];
                im[i] = re[i] * stepIm[i] + im[i] * stepRe[i];
                re[i] = r;
            }
            // Landing point in texels; spread the ray over the four nearest texels.
            const float lx = (u + kFocus * kTwoPi * gu) * size - 0.5f;
            const float ly = (v + kFocus * kTwoPi * gv) * size - 0.5f;
            const float fx = std::floor(lx), fy = std::floor(ly);
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            const float ax = lx - fx, ay = ly - fy;
            at(ix, iy) += (1 - ax) * (1 - ay);
            at(ix + 1, iy) += ax * (1 - ay);
            at(ix, iy + 1) += (1 - ax) * ay;
            at(ix + 1, iy + 1) += ax * ay;
        }
    }

    Image image(size, size);
    const float perTexel = static_cast<float>(kRaysPerTexel * kRaysPerTexel);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A small blur smooths the ray noise; 1 is the light of a flat surface.
            const float sum = 4 * at(x, y) + 2 * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1))
                + at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1);
            const float gathered = sum / (16.0f * perTexel);
            const float light
                = std::clamp(1.0f - std::exp(-0.6f * std::max(0.0f, gathered - 0.4f)), 0.0f, 1.0f);
            const float shaped = std::pow(light, 0.8f);
            image.Set(x, y, Colour {0.88f * shaped, 0.97f * shaped, shaped, shaped});
        }
    }
    return image;
}

} // namespace scenery
