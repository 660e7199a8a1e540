/*
 * Checks the engine's small math value types one test at a time, with no state shared between
 * tests: Vector3 normalisation near zero length, arithmetic and transforms that write into a
 * caller's out-parameter, Vector4 transform by a full Matrix4, ARGB word unpacking into
 * ColourValue, BoundingBox growth from empty, and IntervalTimer clamping at its limit.
 */
#include "engine/math/BoundingBox.h"
#include "engine/math/ColourValue.h"
#include "engine/math/IntervalTimer.h"
#include "engine/math/Vector4.h"
#include "tests/engine/math/MathTestUtil.h"

TEST(Vector3, NormalizeLeavesVectorsWithoutDirectionAlone)
{
    // The cases pin the cut-off: a length of 2e-6 is normalised, while lengths of 1e-7 and about
    // 7.07e-7 (5e-7 times root 2) are left unchanged, as is the zero vector; {3, 0, 4} has length
    // 5 and becomes {0.6, 0, 0.8}.
    const struct {
        Vector3 in;
        Vector3 expected;
    } cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2e-6f, 0}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-7f, 0, 0}, {1e-7f, 0, 0}},
        {{0, 5e-7f, 5e-7f}, {0, 5e-7f, 5e-7f}},
    };
    for (const auto& c : cases) {
        Vector3 v = c.in;
        v.Normalize();
        ExpectVectorNear(v, c.expected, 1e-6f);
        // Seeding out with 7s catches a GetNormalized that skips writing; it must also return out
        // itself and match the in-place result, short vectors included.
        Vector3 out(7, 7, 7);
        EXPECT_EQ(&c.in.GetNormalized(out), &out);
        EXPECT_EQ(out, v);
    }
}

TEST(Vector3, ArithmeticAndTransforms)
{
    const Vector3 a(1, 2, 3), b(4, -1, 0.5f);
    Vector3 out;
    // Each call fills out and returns it, so the comparison reads the freshly written value.
    EXPECT_EQ(a.Add(out, b), Vector3(5, 1, 3.5f));
    EXPECT_EQ(a.Subtract(out, b), Vector3(-3, 3, 2.5f));
    EXPECT_EQ(a.Scaled(out, 2), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::UnitY(), Vector3(0, 1, 0));

    // A quarter turn about z sends (1, 2, 3) to (-2, 1, 3); the point transform then adds row 3,
    // giving (8, 21, 33), while the direction transform leaves the translation out.
    Matrix4 m = AxisRotation(Vector3(0, 0, 1), 3.14159265f / 2);
    m._14 = 0.5f; // w column ignored by the point transform
    m.SetRow(3, Vector3(10, 20, 30));
    TransformPoint(out, a, m);
    ExpectVectorNear(out, Vector3(8, 21, 33));
    TransformDirection(out, a, m);
    ExpectVectorNear(out, Vector3(-2, 1, 3));
    Vector3 inPlace = a;
    TransformPointInPlace(inPlace, m);
    ExpectVectorNear(inPlace, Vector3(8, 21, 33));

    // Vector4 uses the whole matrix, so w picks up x times _14: 1 * 0.5 + 1 * 1 = 1.5.
    Vector4 v(1, 2, 3, 1);
    v.Transform(m);
    EXPECT_NEAR(v.w, 1.5f, 1e-6f);
    EXPECT_NEAR(v.x, 8, 1e-5f);
}

TEST(ColourValue, UnpacksArgbWords)
{
    // The top byte is alpha: 0x80 gives 128/255, and red 0xFF gives 1.
    const ColourValue c(0x80FF0000u);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    // Alpha 0x00 leaves the lower three bytes as red, green and blue.
    const ColourValue d(0x00123456u);
    EXPECT_FLOAT_EQ(d.g, 0x34 / 255.0f);
    EXPECT_FLOAT_EQ(d.b, 0x56 / 255.0f);
}

TEST(BoundingBox, StartsEmptyAndGrowsToItsPoints)
{
    // The first Extend sets both corners to the point; later ones only widen them.
    BoundingBox box;
    EXPECT_TRUE(box.IsEmpty());
    box.Extend(Vector3(1, -2, 3));
    EXPECT_EQ(box.min, Vector3(1, -2, 3));
    EXPECT_EQ(box.max, Vector3(1, -2, 3));
    box.Extend(Vector3(-1, 5, 3));
    EXPECT_EQ(box.min, Vector3(-1, -2, 3));
    EXPECT_EQ(box.max, Vector3(1, 5, 3));

    BoundingBox other(Vector3(0, 0, -4), Vector3(2, 1, 0));
    box.Union(other);
    EXPECT_EQ(box.min, Vector3(-1, -2, -4));
    EXPECT_EQ(box.max, Vector3(2, 5, 3));
    box.Union(BoundingBox()); // an empty box adds nothing
    EXPECT_EQ(box.max, Vector3(2, 5, 3));
}

TEST(IntervalTimer, ClampsAtItsLimit)
{
    // Starts at 0 with limit 1.0; Advance answers true only while the total has not yet passed the
    // limit, and clamps elapsed there.
    IntervalTimer timer(0, 1.0);
    EXPECT_TRUE(timer.Advance(0.6));
    EXPECT_FALSE(timer.Advance(0.6));
    EXPECT_EQ(timer.elapsed, 1.0);
    EXPECT_FALSE(timer.Advance(0.1));
    EXPECT_EQ(timer.elapsed, 1.0);
    timer.Reset();
    EXPECT_EQ(timer.elapsed, 0);
    EXPECT_EQ(timer.limit, 1.0);
    EXPECT_TRUE(timer.Advance(1.0)); // landing exactly on the limit still counts
    // At the limit, even a zero step reports false.
    EXPECT_FALSE(timer.Advance(0));
}
