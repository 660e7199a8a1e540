#pragma once
// The generator's own random numbers: SplitMix64, the same sequence on every machine and build, so
// every fish comes out byte for byte the same from its seed.

#include <cstdint>

namespace fishgen {

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) { }

    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / 16777216.0f; }
    // Uniform in [low, high).
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    // 0 .. n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_state;
};

} // namespace fishgen
