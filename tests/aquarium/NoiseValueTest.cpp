/*
 * Checks that the noise at the scene time is a linear mix of two neighbouring samples of a
 * 256-sample ring at c = frequency × 2.5 + offset, wrapping past sample 255 and beyond one loop
 * (260 becomes 4), and that the noise vector takes x, y and z from rings 0, 2 and 1.
 */
#include "aquarium/NoiseValue.h"

#include "engine/math/NoiseRing.h"

#include "SceneTime.h"

#include <gtest/gtest.h>

TEST(NoiseValue, InterpolatesTheRingsAtTheSceneTime)
{
    tmtest::SceneTime time;
    time.Step(2.5);
    const float* first = SceneNoiseRing(0).Samples();
    const float* second = SceneNoiseRing(1).Samples();
    const float* third = SceneNoiseRing(2).Samples();
    // The expected value: sample i moved the fraction f of the way towards sample j.
    auto mix = [](const float* ring, int i, int j, float f) { return ring[i] + (ring[j] - ring[i]) * f; };

    const struct {
        const char* name;
        int offset;
        float frequency;
        int i, j;
        float fraction;
    } cases[] = {
        {"on a sample", 10, 2.0f, 15, 16, 0}, // c = 2 x 2.5 + 10
        {"between samples", 24, 0.3f, 24, 25, 0.75f}, // c = 24.75
        {"wrapping past the last sample", 255, 0.2f, 255, 0, 0.5f}, // c = 255.5
        {"beyond one loop", 250, 4.0f, 4, 5, 0}, // c = 260
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(NoiseValue(c.offset, c.frequency), mix(first, c.i, c.j, c.fraction), 1e-6f) << c.name;
        const Vector3 v = NoiseVector(c.offset, c.frequency);
        EXPECT_NEAR(v.x, mix(first, c.i, c.j, c.fraction), 1e-6f) << c.name;
        EXPECT_NEAR(v.y, mix(third, c.i, c.j, c.fraction), 1e-6f) << c.name;
        EXPECT_NEAR(v.z, mix(second, c.i, c.j, c.fraction), 1e-6f) << c.name;
    }
}
