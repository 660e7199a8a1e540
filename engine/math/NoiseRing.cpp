/*
 * Builds rings of turbulence samples and keeps the scene's three in static storage.
 */
#include "engine/math/NoiseRing.h"

#include "engine/math/Noise.h"

#include <crtrand.h>

#include <cmath>
#include <memory>

NoiseRing::NoiseRing(int count) : samples_(nullptr), count_(count > 0 ? count : 0)
{
    // At least one float is allocated, so Samples() is not null even for a count of 0 or less.
    samples_ = new float[count_ > 0 ? count_ : 1];
    const float base = static_cast<float>(rand()) / 32767.0f * 6.2831853f;
    double sum = 0;
    for (int i = 0; i < count_; ++i) {
        // 7.5 degree steps: 256 samples wrap the circle more than five times.
        const float angle = base + i * 0.1308997f;
        // Points on a circle of radius 0.2 in the xz plane.
        samples_[i] = static_cast<float>(RingTurbulence(0.2 * std::cos(angle), 0, 0.2 * std::sin(angle), 1));
        sum += samples_[i];
    }
    if (count_ > 0) {
        // Samples 1 and 3 (mean 2) become -1 and 1; float rounding may leave a tiny nonzero sum.
        const float mean = static_cast<float>(sum / count_);
        for (int i = 0; i < count_; ++i)
            samples_[i] -= mean;
    }
}

NoiseRing::~NoiseRing()
{
    delete[] samples_;
}

namespace {

std::unique_ptr<NoiseRing> g_rings[3];

} // namespace

void BuildSceneNoiseRings()
{
    // Each ring draws one rand() value, so the three start at different angles that depend on the
    // seed.
    for (auto& ring : g_rings)
        ring = std::make_unique<NoiseRing>(256);
}

const NoiseRing& SceneNoiseRing(int index)
{
    // Only ring 0 is checked, because the builder fills all three together.
    if (!g_rings[0])
        BuildSceneNoiseRings();
    return *g_rings[index];
}
