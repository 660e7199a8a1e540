/*
 * Hashes integer lattice coordinates into pseudo-random bits and builds three tiling patterns on
 * them: gradient noise, its fractal sum and a cellular pattern. Each random choice comes from Hash
 * on cell coordinates wrapped to the period, so a cell and the cell one period away share their
 * gradient or feature point and the pattern repeats. The gradient table is built on the first call
 * to Corner and only read afterwards.
 */
#include "tools/scenerygen/Noise.h"

#include <cmath>

namespace scenery {

namespace {

// Alternating xor-shifts and multiplies by odd constants spread the input bits over the whole
// word; each step is invertible, so distinct inputs stay distinct.
uint32_t Mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

int Wrap(int i, int period)
{
    // C++ % keeps the sign of i, so -1 % 5 is -1 and adding the period gives 4; period must be
    // positive.
    const int r = i % period;
    return r < 0 ? r + period : r;
}

float Fade(float t)
{
    // This is 6t^5 - 15t^4 + 10t^3: 0 at t = 0 and 1 at t = 1 with flat first and second
    // derivatives at both ends, so neighbouring cells join without creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

struct Gradients {
    float v[256][3];
    Gradients()
    {
        // Directions spread evenly over the sphere (a spiral), so no axis is favoured and the
        // noise shows no lattice lines.
        for (int i = 0; i < 256; ++i) {
            // z steps evenly from 1 - 1/256 down to -1 + 1/256, and r = sqrt(1 - z*z) keeps every
            // vector at unit length.
            const float z = 1.0f - (2.0f * static_cast<float>(i) + 1.0f) / 256.0f;
            const float r = std::sqrt(1.0f - z * z);
            const float angle = 2.39996323f * static_cast<float>(i);
            v[i][0] = r * std::cos(angle);
            v[i][1] = r * std::sin(angle);
            v[i][2] = z;
        }
    }
};

// Dot product of the corner's gradient with the offset from the corner.
float Corner(int x, int y, int z, float dx, float dy, float dz, uint32_t seed)
{
    static const Gradients gradients;
    // The low 8 bits of the corner's hash pick one of the 256 gradients.
    const float* g = gradients.v[Hash(x, y, z, seed) & 255U];
    return g[0] * dx + g[1] * dy + g[2] * dz;
}

} // namespace

uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    // The seed is mixed first, then each coordinate is folded in and remixed in turn, with y and z
    // multiplied by different odd constants.
    uint32_t h = Mix(seed ^ 0x9e3779b9U);
    h = Mix(h ^ static_cast<uint32_t>(x));
    h = Mix(h ^ static_cast<uint32_t>(y) * 0x85ebca6bU);
    h = Mix(h ^ static_cast<uint32_t>(z) * 0xc2b2ae35U);
    return h;
}

float Hash01(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    // The top 24 bits times 2^-24: the largest is 16777215/16777216, so the result never reaches
    // 1, and each value is exact in a float.
    return static_cast<float>(Hash(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

float GradientNoise(float x, float y, float z, int px, int py, int pz, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const float dx = x - fx, dy = y - fy, dz = z - fz;
    // Wrapping the corner indices makes the lattice repeat: with px = 4 and x = 3.5, x0 = 3 and x1
    // = 0, so the right edge uses the left edge's gradients while the offsets dx stay unwrapped.
    const int x0 = Wrap(ix, px), x1 = Wrap(ix + 1, px);
    const int y0 = Wrap(iy, py), y1 = Wrap(iy + 1, py);
    const int z0 = Wrap(iz, pz), z1 = Wrap(iz + 1, pz);
    const float u = Fade(dx), v = Fade(dy), w = Fade(dz);
    const float a = Lerp(Corner(x0, y0, z0, dx, dy, dz, seed), Corner(x1, y0, z0, dx - 1, dy, dz, seed), u);
    const float b
        = Lerp(Corner(x0, y1, z0, dx, dy - 1, dz, seed), Corner(x1, y1, z0, dx - 1, dy - 1, dz, seed), u);
    if (w == 0.0f)
        return Lerp(a, b, v); // on a lattice plane (every flat texture): the far corners weigh nothing
    const float c
        = Lerp(Corner(x0, y0, z1, dx, dy, dz - 1, seed), Corner(x1, y0, z1, dx - 1, dy, dz - 1, seed), u);
    const float d = Lerp(
        Corner(x0, y1, z1, dx, dy - 1, dz - 1, seed), Corner(x1, y1, z1, dx - 1, dy - 1, dz - 1, seed), u);
    return Lerp(Lerp(a, b, v), Lerp(c, d, v), w);
}

float Fbm(float x, float y, float z, int px, int py, int pz, int octaves, uint32_t seed, float gain)
{
    // norm sums the amplitudes used, e.g. 1 + 0.5 + 0.25 = 1.75 for three octaves at gain 0.5,
    // keeping the result in one octave's range; octaves must be at least 1, since norm is the
    // divisor.
    float sum = 0.0f, norm = 0.0f, amplitude = 1.0f, frequency = 1.0f;
    int scale = 1;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude
            * GradientNoise(x * frequency, y * frequency, z * frequency, px * scale, py * scale, pz * scale,
                seed + static_cast<uint32_t>(octave) * 1013U);
        norm += amplitude;
        amplitude *= gain;
        // Frequency and period double together, so with px = 3 octave 1 samples 2x over a period
        // of 6 cells and still repeats every 3 units of x.
        frequency *= 2.0f;
        scale *= 2;
    }
    return sum / norm;
}

CellDistances Cellular(float x, float y, int cells, uint32_t seed)
{
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    CellDistances out;
    // 1e9 stands for no point found yet; the 25 cells searched replace it.
    out.nearest = out.second = 1e9f;
    float nearestX = x, nearestY = y, secondX = x, secondY = y;
    // Two rings of neighbours: the second-nearest point may lie beyond the first ring.
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            const int cx = ix + i, cy = iy + j;
            const int hx = Wrap(cx, cells), hy = Wrap(cy, cells);
            // The offset is hashed from the wrapped cell (hx, hy) but added to the unwrapped one
            // (cx, cy), so points past the tile edge copy those of the first cells and distances
            // stay continuous across it.
            const float px = static_cast<float>(cx) + Hash01(hx, hy, 0, seed);
            const float py = static_cast<float>(cy) + Hash01(hx, hy, 1, seed);
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            // A new nearest pushes the old nearest down to second, so both stay ordered through
            // the scan.
            if (d < out.nearest) {
                out.second = out.nearest;
                secondX = nearestX;
                secondY = nearestY;
                out.nearest = d;
                nearestX = px;
                nearestY = py;
                out.id = Hash(hx, hy, 4, seed);
            } else if (d < out.second) {
                out.second = d;
                secondX = px;
                secondY = py;
            }
        }
    }
    // Distance from (x, y) to the bisector of the two points.
    const float ax = secondX - nearestX, ay = secondY - nearestY;
    const float length = std::sqrt(ax * ax + ay * ay);
    // Coincident points leave border at 0; otherwise the offset to the midpoint is projected on
    // the unit direction from nearest to second, e.g. nearest (0, 0), second (1, 0) and point
    // (0.2, 0) give (0.5 - 0.2) * 1 / 1 = 0.3, positive on the nearest point's side.
    if (length > 1e-6f)
        out.border
            = ((0.5f * (nearestX + secondX) - x) * ax + (0.5f * (nearestY + secondY) - y) * ay) / length;
    return out;
}

} // namespace scenery
