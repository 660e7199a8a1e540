/*
 * Checks Matrix4 against results built another way. Products are compared with transforming a
 * point through each factor in turn, and inverses are multiplied back to the identity. The
 * rotation helpers are matched to the axis-angle matrix from AxisRotation, and the quaternion and
 * pose conversions are tested by round trip. Affine and Perspective return fresh copies of a
 * scaled transform and a projection that several tests reuse, so no test can disturb another.
 * EXPECT_EQ is used where the test wants identical results, and ExpectMatrixNear with a tolerance
 * is used where rounding may differ.
 */
#include "engine/math/Matrix4.h"
#include "engine/math/PoseKey.h"
#include "tests/engine/math/MathTestUtil.h"

#include <cmath>

namespace {

const float kPi = 3.14159265f;

// Rotation about y, non-uniform scale and a translation.
Matrix4 Affine()
{
    Matrix4 m = AxisRotation(Vector3(0, 1, 0), 0.7f);
    m.ScaleAxes(2, 3, 0.5f);
    // Row 3 holds the translation, as in Translation, so points are row vectors and (5, -3, 7) is
    // the offset. The 3x3 part has determinant 1 * 2 * 3 * 0.5 = 3, which the inverse test checks.
    m.SetRow(3, Vector3(5, -3, 7));
    return m;
}

Matrix4 Perspective()
{
    Matrix4 p;
    // A left-handed projection with a quarter-pi field of view, aspect 1.5 and planes 0.1 and
    // 3000. Its fourth column is not (0, 0, 0, 1), so it gives the inversion tests a non-affine
    // case.
    D3DXMatrixPerspectiveFovLH(&p, kPi / 4, 1.5f, 0.1f, 3000);
    return p;
}

} // namespace

TEST(Matrix4, ProductsApplyTheLeftMatrixFirstAndSurviveAliasing)
{
    const Matrix4 a = Affine();
    const Matrix4 b = AxisRotation(Vector3(1, 0, 0), 1.1f) * Translation(1, 2, 3);
    Matrix4 expected;
    MultiplyMatrices(expected, a, b);
    Vector3 p(1, 2, 3), viaBoth, viaProduct;
    // Transforming p by a and then by b must match a single transform by MultiplyMatrices(a, b),
    // which shows that the left operand is applied first.
    TransformPoint(viaBoth, p, a);
    TransformPointInPlace(viaBoth, b);
    TransformPoint(viaProduct, p, expected);
    ExpectVectorNear(viaBoth, viaProduct, 1e-4f);

    Matrix4 left = a, right = b;
    // The destination is also an input here: left is the first operand and right is the second.
    // The alias-safe form must still give exactly the product computed without aliasing.
    MultiplyMatricesAliasSafe(left, left, b);
    MultiplyMatricesAliasSafe(right, a, right);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(right, expected);
    EXPECT_EQ(a * b, expected);

    Matrix4 square = a;
    // Here both operands and the destination are the same object.
    square *= square;
    EXPECT_EQ(square, a * a);
}

TEST(Matrix4, InverseTimesMatrixIsIdentity)
{
    // A dense matrix with no rotation or projection structure, so the general inverse path gets
    // exercised.
    const Matrix4 general(2, 1, 0, 3, 0, 1, 4, 0, 1, 0, 1, 2, 5, 6, 0, 1);
    for (const Matrix4& m : {Affine(), Perspective(), general, Matrix4::Identity()}) {
        Matrix4 inverse;
        float det = 0;
        ASSERT_TRUE(InvertMatrix(inverse, m, &det));
        ExpectMatrixNear(m * inverse, Matrix4::Identity(), 1e-4f);
        Matrix4 inPlace = m;
        // Inverting in place must give exactly the matrix InvertMatrix wrote to a separate output.
        EXPECT_TRUE(inPlace.Invert());
        EXPECT_EQ(inPlace, inverse);
    }
    float det = 0;
    Matrix4 inverse;
    Affine().GetInverse(inverse, &det);
    EXPECT_NEAR(det, 3.0f, 1e-5f); // rotation times scales 2, 3, 0.5

    Matrix4 perspectiveInverse;
    // The projection-specific inverse only needs to agree with the general GetInverse within 1e-4.
    Perspective().InvertPerspective(perspectiveInverse);
    Perspective().GetInverse(inverse);
    ExpectMatrixNear(perspectiveInverse, inverse, 1e-4f);
}

TEST(Matrix4, SingularMatrixGivesTheAdjugateAndLeavesDetAlone)
{
    Matrix4 singular;
    // On the default matrix this gives diag(2, 0, 3, 1), which has determinant 0.
    singular.ScaleAxes(2, 0, 3); // row 1 zero
    Matrix4 out;
    float det = 42;
    EXPECT_FALSE(InvertMatrix(out, singular, &det));
    // On failure det keeps its prior value of 42, so a caller must check the return before reading
    // it. Worked cofactor: the only nonzero one is 2 * 3 * 1 = 6 at element (1, 1).
    EXPECT_EQ(det, 42);
    // Adjugate of diag(2, 0, 3, 1): only the cofactor of the zero element survives.
    EXPECT_EQ(out, Matrix4(0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(Matrix4, RotationsAgreeWithTheAxisAngleFormula)
{
    const float angle = 0.6f;
    const Vector3 x(1, 0, 0), y(0, 1, 0);
    // RotateX/RotateY leave the translation alone unless asked.
    for (bool rotateTranslation : {false, true}) {
        Matrix4 m = Affine();
        // RotateX post-multiplies, so the x rotation is applied after the whole affine transform,
        // including the translation.
        const Matrix4 expectedX = m * AxisRotation(x, angle);
        m.RotateX(angle, rotateTranslation);
        Matrix4 expected = expectedX;
        // When the translation is not rotated, row 3 keeps Affine's offset, so the expected row is
        // restored from a fresh Affine.
        if (!rotateTranslation)
            expected.SetRow(3, Affine().Row(3));
        ExpectMatrixNear(m, expected);

        m = Affine();
        m.RotateY(angle, rotateTranslation);
        expected = Affine() * AxisRotation(y, angle);
        if (!rotateTranslation)
            expected.SetRow(3, Affine().Row(3));
        ExpectMatrixNear(m, expected);

        m = Affine();
        m.RotateAxis(Vector3(0, 0, 5), angle, rotateTranslation); // axis need not be unit
        expected = Affine() * AxisRotation(Vector3(0, 0, 1), angle);
        if (!rotateTranslation)
            expected.SetRow(3, Affine().Row(3));
        ExpectMatrixNear(m, expected);
    }
    // +x turned a quarter about y goes to -z (left-handed).
    Vector3 p;
    TransformDirection(p, Vector3(1, 0, 0), AxisRotation(y, kPi / 2));
    ExpectVectorNear(p, Vector3(0, 0, -1));
    // Without resetRest only the 3x3 part changes.
    Matrix4 m = Affine();
    // _14 = 9 marks the fourth column; with resetRest false, SetRotationAxis must leave it and row
    // 3 untouched.
    m._14 = 9;
    m.SetRotationAxis(y, angle, false);
    EXPECT_EQ(m._14, 9);
    EXPECT_EQ(m.Row(3), Affine().Row(3));
}

TEST(Matrix4, ScaleTranslateAndScaleAxes)
{
    Matrix4 m = Affine();
    Matrix4 scaled = m;
    // Scale(2, 3, 4) equals m * diag(2, 3, 4, 1), so the offset (5, -3, 7) becomes (10, -9, 28).
    scaled.Scale(2, 3, 4);
    Matrix4 scaling;
    scaling.ScaleAxes(2, 3, 4);
    EXPECT_EQ(scaled, m * scaling); // translation scaled too

    m._44 = 2;
    m.Translate(Vector3(1, 1, 1));
    // Translate adds the offset weighted by _44: (5 + 2 * 1, -3 + 2 * 1, 7 + 2 * 1) = (7, -1, 9).
    EXPECT_EQ(m.Row(3), Vector3(7, -1, 9));
}

TEST(Matrix4, SetOrientationBuildsAnOrthonormalFrame)
{
    const struct {
        Vector3 forward;
        Vector3 up;
        Vector3 expectedUp;
    } cases[] = {
        {{0, 0, 3}, {0, 1, 0}, {0, 1, 0}}, {{1, 0, 1}, {0, 2, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, // up made orthogonal to forward
        {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, // up along forward: world up instead
        {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}}, // and along world up too: world z
    };
    for (const auto& c : cases) {
        Matrix4 m = Affine();
        // With resetRest true, rows 0 to 2 become right, up and forward, row 3 is cleared and _44
        // is 1. Those are exactly the checks below.
        m.SetOrientation(c.forward, c.up, true);
        Vector3 f;
        c.forward.GetNormalized(f);
        ExpectVectorNear(m.Row(2), f);
        ExpectVectorNear(m.Row(1), c.expectedUp);
        // Right is up cross forward and has unit length, so the three rows form an orthonormal
        // frame.
        ExpectVectorNear(m.Row(0), m.Row(1).Cross(m.Row(2)));
        EXPECT_NEAR(m.Row(0).Length(), 1, 1e-5f);
        EXPECT_EQ(m.Row(3), Vector3(0, 0, 0));
        EXPECT_EQ(m._44, 1);
    }
    // Identity orientation: forward z, up y gives right x.
    Matrix4 m;
    m.SetOrientation(Vector3(0, 0, 1), Vector3(0, 1, 0), false);
    EXPECT_EQ(m, Matrix4::Identity());

    // Keeping the rest, and a forward without direction changing nothing.
    Matrix4 kept = Affine();
    // A zero forward has no direction, so the call leaves every element as it was.
    kept.SetOrientation(Vector3(0, 0, 0), Vector3(0, 1, 0), false);
    EXPECT_EQ(kept, Affine());
}

TEST(Matrix4, ToQuaternionRoundTripsEveryBranch)
{
    // Includes half turns about each axis (the three trace <= 0 branches) and generic rotations.
    const struct {
        Vector3 axis;
        float angle;
    } rotations[] = {
        {{1, 0, 0}, 0},
        {{1, 0, 0}, kPi},
        {{0, 1, 0}, kPi},
        {{0, 0, 1}, kPi},
        {{1, 1, 0}, kPi},
        {{0, 1, 1}, 2.9f},
        {{1, 2, 3}, 0.4f},
        {{-3, 1, 2}, 2.5f},
        {{0, 0, 1}, -1.2f},
    };
    for (const auto& r : rotations) {
        Vector3 axis;
        // AxisRotation expects a unit axis, so the table's axes are normalised first.
        r.axis.GetNormalized(axis);
        const Matrix4 m = AxisRotation(axis, r.angle);
        Quaternion q;
        ASSERT_TRUE(m.ToQuaternion(q));
        EXPECT_NEAR(q.Length(), 1, 1e-5f);
        Matrix4 back;
        // The results are compared as matrices, because q and -q are the same rotation and
        // ToQuaternion may return either sign.
        q.ToMatrix(back);
        ExpectMatrixNear(back, m);

        Quaternion fromAxis;
        // This takes the angle first and the raw axis, so it must normalise (1, 2, 3) itself to
        // match m.
        fromAxis.SetRotationAxis(r.angle, r.axis);
        fromAxis.ToMatrix(back);
        ExpectMatrixNear(back, m);
    }
}

TEST(Matrix4, DecomposeAndPoseRoundTrip)
{
    PoseKey pose;
    pose.scale = Vector3(2, 0.5f, 3);
    pose.rotation.SetRotationAxis(1.0f, Vector3(1, 2, 0));
    pose.position = Vector3(4, -5, 6);
    Matrix4 m;
    pose.ToMatrix(m);
    // Scale, then rotation, then translation.
    Matrix4 rotation;
    pose.rotation.ToMatrix(rotation);
    Matrix4 scaling;
    scaling.ScaleAxes(2, 0.5f, 3);
    // Under row vectors, the leftmost factor is applied first.
    ExpectMatrixNear(m, scaling * rotation * Translation(4, -5, 6));

    PoseKey back;
    // Rotation is checked through the rebuilt matrix rather than its components, for the same sign
    // reason as above.
    ASSERT_TRUE(m.Decompose(back));
    ExpectVectorNear(back.scale, pose.scale);
    ExpectVectorNear(back.position, pose.position);
    Matrix4 rebuilt;
    back.ToMatrix(rebuilt);
    ExpectMatrixNear(rebuilt, m);

    // A collapsed axis keeps the rest of the pose finite.
    Matrix4 flat = m;
    // Zeroing row 1 collapses the y axis, so Decompose-style division by that axis length would
    // meet zero.
    flat.SetRow(1, Vector3(0, 0, 0));
    PoseKey flatPose;
    flatPose.FromMatrix(flat);
    EXPECT_EQ(flatPose.scale.y, 0);
    EXPECT_TRUE(std::isfinite(flatPose.rotation.x) && std::isfinite(flatPose.rotation.w));
}
