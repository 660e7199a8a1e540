#pragma once

#include <cstdint>

// Small deterministic noise functions for the scenery textures. Every function repeats over a
// given number of lattice cells, so a texture built from them tiles without a seam.
namespace scenery {

// A well-mixed 32-bit hash of three lattice coordinates and a seed.
uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed);
// The hash as a float in [0, 1).
float Hash01(int32_t x, int32_t y, int32_t z, uint32_t seed);

// Gradient noise on the integer lattice, repeating every px, py, pz cells; about -1 .. 1.
float GradientNoise(float x, float y, float z, int px, int py, int pz, uint32_t seed);

// Fractal sum of gradient noise: the first octave has px x py x pz cells over one period, each
// further octave doubles the frequency and the period (so the sum keeps repeating) and scales
// the amplitude by gain. Normalised to about -1 .. 1.
float Fbm(float x, float y, float z, int px, int py, int pz, int octaves, uint32_t seed, float gain = 0.5f);

// Nearest and second-nearest feature-point distances of a cellular pattern with cells x cells
// cells per period, one randomly placed point per cell.
struct CellDistances {
    float nearest = 0.0f;
    float second = 0.0f;
    float border = 0.0f; // distance to the border between the nearest two points' regions
    uint32_t id = 0; // hash of the nearest point's cell
};
CellDistances Cellular(float x, float y, int cells, uint32_t seed);

} // namespace scenery
