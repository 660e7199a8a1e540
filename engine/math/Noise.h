#pragma once
// Ken Perlin's improved gradient noise (the 2002 reference algorithm) and sums of its octaves.

// Octaves of Turbulence run while the frequency is below this (4: frequencies 1 and 2 from start 1).
extern int TurbulenceOctaveLimit;

// Fills the 512-entry table: the reference permutation of 0..255, written twice.
void BuildPermutation();
// Improved noise at (x, y, z) in double precision; 0 at every lattice point, within about -1..1.
double PerlinNoise3(double x, double y, double z);
// The gradient of a corner picked by the low four bits of hash, dotted with (x, y, z).
double PerlinGradient(int hash, double x, double y, double z);
// Sum over f = start, 2 start, ... below TurbulenceOctaveLimit of |noise(f x, f y, f z) / f|.
// A start of 0 or less has no octaves (0).
double Turbulence(double x, double y, double z, double start);
// The same sum from -0.5, with octaves below 256 / 3 (seven octaves from start 1).
double RingTurbulence(double x, double y, double z, double start);
// Raises and lowers the sand: for each 32-byte vertex (position first),
// y += 500 - 1508 * Turbulence of its scaled x and z; heights[i] receives the new y.
void ApplyTerrainHeights(void* vertices, int count, float* heights);
