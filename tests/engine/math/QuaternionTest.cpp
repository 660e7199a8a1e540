/*
 * Checks Quaternion slerp, axis-angle construction and PoseKey interpolation. Results are turned
 * into matrices and compared with AxisRotation, which avoids the sign ambiguity between q and -q.
 * Slerp between two rotations about one axis must give the rotation by the linearly blended angle.
 * It must also take the shorter arc and accept an output that is also an input.
 */
#include "engine/math/Quaternion.h"
#include "engine/math/PoseKey.h"
#include "tests/engine/math/MathTestUtil.h"

#include <cmath>

TEST(Quaternion, SlerpFollowsTheArcBetweenTwoRotations)
{
    // Slerp between rotations about one axis by a0 and a1 is the rotation by the blended angle.
    const Vector3 axis(1, -2, 0.5f);
    Vector3 unit;
    axis.GetNormalized(unit);
    const struct {
        float a0, a1, t;
    } cases[] = {
        {0.0f, 1.5f, 0.5f},
        {0.2f, 2.8f, 0.25f},
        {-1.0f, 1.0f, 0.9f},
        {0.3f, 0.3005f, 0.5f}, // nearly equal: straight-line weights
        {0.0f, 1.5f, 0.0f},
        {0.0f, 1.5f, 1.0f},
    };
    for (const auto& c : cases) {
        Quaternion a, b, q;
        a.SetRotationAxis(c.a0, axis);
        b.SetRotationAxis(c.a1, axis);
        q.Slerp(a, b, c.t);
        Matrix4 actual;
        q.ToMatrix(actual);
        // Worked case: from 0.2 to 2.8 at t 0.25, the expected angle is 0.2 + 2.6 * 0.25 = 0.85.
        ExpectMatrixNear(actual, AxisRotation(unit, c.a0 + (c.a1 - c.a0) * c.t), 1e-4f);
    }
}

TEST(Quaternion, SlerpTakesTheShortWayAndAliases)
{
    Quaternion q;
    q.SetRotationAxis(0.8f, Vector3(0, 1, 0));
    const Quaternion minusQ(-q.x, -q.y, -q.z, -q.w);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        Quaternion r;
        // minusQ is the same rotation as q, so slerping toward it must stay at q for every t
        // rather than swinging through the long arc.
        r.Slerp(q, minusQ, t);
        EXPECT_NEAR(r.x, q.x, 1e-6f);
        EXPECT_NEAR(r.y, q.y, 1e-6f);
        EXPECT_NEAR(r.z, q.z, 1e-6f);
        EXPECT_NEAR(r.w, q.w, 1e-6f);
    }
    Quaternion a;
    Quaternion expected;
    expected.Slerp(a, q, 0.5f);
    // The output aliases the first input, and the result must be exactly the value computed into a
    // separate quaternion.
    a.Slerp(a, q, 0.5f);
    EXPECT_EQ(a, expected);
}

TEST(Quaternion, SetRotationAxisNormalisesTheAxisAndRefusesNone)
{
    Quaternion q;
    q.SetRotationAxis(1.0f, Vector3(0, 2, 0));
    EXPECT_NEAR(q.Length(), 1, 1e-6f);
    // The axis (0, 2, 0) is normalised first, so y is the sine of half of 1.0.
    EXPECT_NEAR(q.y, std::sin(0.5f), 1e-6f);
    q.SetRotationAxis(1.0f, Vector3(0, 0, 0));
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1));
    // An axis this short is treated like a zero axis and gives the identity quaternion.
    q.SetRotationAxis(1.0f, Vector3(1e-8f, 0, 0));
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1));
}

TEST(PoseKey, InterpolateBlendsEachPart)
{
    PoseKey a, b;
    a.scale = Vector3(1, 1, 1);
    a.position = Vector3(0, 0, 0);
    b.scale = Vector3(3, 1, 5);
    b.position = Vector3(10, -4, 2);
    b.rotation.SetRotationAxis(1.2f, Vector3(0, 0, 1));
    PoseKey mid;
    // At t 0.25, scale x goes 1 + 2 * 0.25 = 1.5 and z goes 1 + 4 * 0.25 = 2. The rotation reaches
    // 1.2 * 0.25 = 0.3 about z.
    mid.Interpolate(a, b, 0.25f);
    ExpectVectorNear(mid.scale, Vector3(1.5f, 1, 2));
    ExpectVectorNear(mid.position, Vector3(2.5f, -1, 0.5f));
    Matrix4 rotation;
    mid.rotation.ToMatrix(rotation);
    ExpectMatrixNear(rotation, AxisRotation(Vector3(0, 0, 1), 0.3f));
    EXPECT_EQ(Vector3::Lerp(Vector3(1, 2, 3), Vector3(3, 2, 1), 0.5f), Vector3(2, 2, 2));
}
