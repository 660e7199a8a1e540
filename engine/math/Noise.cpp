/*
 * Implements improved gradient noise over a 512-entry hash table built once, on first use, from a
 * fixed permutation. PerlinNoise3 hashes the eight lattice corners around a point through that
 * table, dots each corner's gradient with the offset to the point and blends the eight with Fade
 * weights. Turbulence and RingTurbulence differ only in starting sum and frequency limit, both
 * feeding OctaveSum; ApplyTerrainHeights displaces vertex heights with Turbulence.
 */
#include "engine/math/Noise.h"

#include <cmath>
#include <cstring>
#include <mutex>

// Read on every Turbulence call, so changing it alters all later results; a limit of 8 from start
// 1 gives three octaves (1, 2, 4).
int TurbulenceOctaveLimit = 4;

namespace {

const unsigned char kReferencePermutation[256] = {151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194,
    233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26,
    197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171,
    168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230,
    220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187,
    208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217,
    226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182,
    189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9,
    129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34,
    242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31,
    181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114,
    67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180};

// Doubled so corner lookups need no wrap: A = p[X] + Y is at most 510 and AA + 1 at most 511.
int g_permutation[512];
std::once_flag g_built;

const int* Permutation()
{
    // std::call_once builds the table once even when several threads ask first together; later
    // calls only return it.
    std::call_once(g_built, BuildPermutation);
    return g_permutation;
}

// floor(c) & 255, also for coordinates beyond the range of int.
inline int LatticeIndex(double cell)
{
    if (!std::isfinite(cell))
        return 0;
    // Reduced modulo 256 in double before the int cast, so huge values cannot overflow it and
    // negatives wrap: cell -1 gives -1 - 256 * (-1) = 255.
    return static_cast<int>(cell - 256.0 * std::floor(cell / 256.0)) & 255;
}

inline double Fade(double t)
{
    // 6t^5 - 15t^4 + 10t^3: 0 at t = 0, 1 at t = 1, 0.5 at t = 0.5, with flat first and second
    // derivatives at both ends.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

inline double Mix(double t, double a, double b)
{
    return a + t * (b - a);
}

// The octave sum shared by both turbulence forms.
double OctaveSum(double x, double y, double z, double start, double sum, double limit)
{
    // A frequency of 0 would never double towards the limit (and divides by 0); a negative one would
    // run off to minus infinity.
    if (!(start > 0))
        return sum;
    // The frequency doubles each pass, each octave weighted by 1 / f; a NaN start was also
    // rejected above, as it fails start > 0.
    for (double f = start; f < limit; f *= 2)
        sum += std::fabs(PerlinNoise3(f * x, f * y, f * z) / f);
    return sum;
}

} // namespace

void BuildPermutation()
{
    for (int i = 0; i < 256; ++i)
        g_permutation[i] = g_permutation[i + 256] = kReferencePermutation[i];
}

double PerlinGradient(int hash, double x, double y, double z)
{
    // Only the low four bits count; h = 5 picks u = x, v = z and flips u's sign, giving -x + z.
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

double PerlinNoise3(double x, double y, double z)
{
    const int* p = Permutation();
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int X = LatticeIndex(fx), Y = LatticeIndex(fy), Z = LatticeIndex(fz);
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = Fade(x), v = Fade(y), w = Fade(z);
    // Hashes the corners: the X and X + 1 columns, then Y, then Z, each step indexing the table by
    // the previous result plus the next coordinate.
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    // Blends along x, then y, then z; at a lattice point all offsets and weights are 0, leaving
    // the dot with a zero vector, so 0.
    return Mix(w,
        Mix(v, Mix(u, PerlinGradient(p[AA], x, y, z), PerlinGradient(p[BA], x - 1, y, z)),
            Mix(u, PerlinGradient(p[AB], x, y - 1, z), PerlinGradient(p[BB], x - 1, y - 1, z))),
        Mix(v, Mix(u, PerlinGradient(p[AA + 1], x, y, z - 1), PerlinGradient(p[BA + 1], x - 1, y, z - 1)),
            Mix(u, PerlinGradient(p[AB + 1], x, y - 1, z - 1),
                PerlinGradient(p[BB + 1], x - 1, y - 1, z - 1))));
}

double Turbulence(double x, double y, double z, double start)
{
    return OctaveSum(x, y, z, start, 0.0, TurbulenceOctaveLimit);
}

double RingTurbulence(double x, double y, double z, double start)
{
    return OctaveSum(x, y, z, start, -0.5, 256.0 / 3.0);
}

void ApplyTerrainHeights(void* vertices, int count, float* heights)
{
    const int kStride = 32;
    unsigned char* vertex = static_cast<unsigned char*>(vertices);
    for (int i = 0; i < count; ++i, vertex += kStride) {
        float position[3];
        std::memcpy(position, vertex, sizeof(position));
        // 1.267 is the sand's horizontal scale, 1508 its height amplitude.
        const double t
            = Turbulence((position[0] + 20000.0f) * 1.267 * 0.0002327, 0, position[2] * 1.267 * 0.0002324, 1);
        // Turbulence is never negative, so a vertex rises by at most 500 and sinks as t grows: t =
        // 0.5 gives y + 500 - 754.
        position[1] = static_cast<float>(position[1] + 500.0f - 1508 * t);
        // Only y is written back, at byte offset 4; x, z and the rest of the 32 bytes stay as they
        // were.
        std::memcpy(vertex + sizeof(float), &position[1], sizeof(float));
        heights[i] = position[1];
    }
}
