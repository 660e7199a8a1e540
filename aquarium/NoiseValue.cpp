/*
 * Reads the scene's noise rings at a point that moves with the scene clock. PointAt splits
 * frequency times time, plus offset, into a sample index and a fraction, and Interpolate wraps the
 * index onto the ring and blends neighbouring samples.
 */
#include "aquarium/NoiseValue.h"

#include "engine/io/SceneClock.h"
#include "engine/math/NoiseRing.h"

#include <cmath>
#include <cstdint>

namespace {

float Interpolate(const NoiseRing& ring, int64_t index, float fraction)
{
    const int count = ring.Count();
    // The double modulo keeps negative indices on the ring: with count 8, index -3 gives ((-3 % 8)
    // + 8) % 8 = 5.
    const int i = static_cast<int>(((index % count) + count) % count);
    const float a = ring.Sample(i);
    const float b = ring.Sample((i + 1) % count);
    return a + (b - a) * fraction;
}

struct RingPoint {
    int64_t index;
    float fraction;
};

RingPoint PointAt(int offset, float frequency)
{
    const double c = frequency * SceneClock::Instance().GetTime() + offset;
    // For example, c = 12.25 gives index 12 and fraction 0.25.
    const double whole = std::trunc(c);
    return {static_cast<int64_t>(whole), static_cast<float>(c - whole)};
}

} // namespace

float NoiseValue(int offset, float frequency)
{
    const RingPoint p = PointAt(offset, frequency);
    return Interpolate(SceneNoiseRing(0), p.index, p.fraction);
}

Vector3 NoiseVector(int offset, float frequency)
{
    const RingPoint p = PointAt(offset, frequency);
    return Vector3(Interpolate(SceneNoiseRing(0), p.index, p.fraction),
        Interpolate(SceneNoiseRing(2), p.index, p.fraction),
        Interpolate(SceneNoiseRing(1), p.index, p.fraction));
}
