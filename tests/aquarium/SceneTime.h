#pragma once
// The scene clock on the manual clock: tests step scene time exactly.

#include "engine/io/SceneClock.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "platform/win32/ClockControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tmtest {

class SceneTime {
public:
    SceneTime() : manual_(1000000000ull) { SceneClock::Instance().Start(30); }

    // Moves the clock by seconds and ticks the scene clock; returns the new smoothed step.
    float Step(double seconds)
    {
        platform::AdvanceClock(static_cast<uint64_t>(std::llround(seconds * 1e9)));
        SceneClock::Instance().Tick(0);
        return Dt();
    }
    static float Dt() { return static_cast<float>(SceneClock::Instance().GetSmoothedDt()); }
    static double Now() { return SceneClock::Instance().GetTime(); }

private:
    platform::ManualClockScope manual_;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The elevation of a direction above the horizon, radians.
inline float Elevation(const Vector3& d)
{
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
}

// Rows 0-2 are unit length, perpendicular and form the left-handed frame a view expects:
// right = up x forward.
inline void ExpectOrthonormal(const Matrix4& m, float tolerance = 1e-4f)
{
    const Vector3 right = m.Row(0), up = m.Row(1), forward = m.Row(2);
    EXPECT_NEAR(right.Length(), 1, tolerance);
    EXPECT_NEAR(up.Length(), 1, tolerance);
    EXPECT_NEAR(forward.Length(), 1, tolerance);
    EXPECT_NEAR(right.Dot(up), 0, tolerance);
    EXPECT_NEAR(up.Dot(forward), 0, tolerance);
    ExpectNear(up.Cross(forward), right, tolerance);
}

} // namespace tmtest
