#pragma once
// Comparisons shared by the math and collision tests.

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages (the types also convert to float*, which gtest would print as an address).
inline void PrintTo(const Vector3& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Matrix4& m, std::ostream* os)
{
    for (int i = 0; i < 4; ++i)
        *os << (i ? " | " : "") << m.m[i][0] << " " << m.m[i][1] << " " << m.m[i][2] << " " << m.m[i][3];
}

inline void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i * 4 + j;
}

// Rotation by angle (radians) about a unit axis, built from the axis-angle formula.
inline Matrix4 AxisRotation(const Vector3& axis, float angle)
{
    Matrix4 m;
    m.SetRotationAxis(axis, angle, true);
    return m;
}

inline Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m;
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}
