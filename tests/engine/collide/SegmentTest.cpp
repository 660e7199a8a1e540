/*
 * Checks segment-versus-box intersection. A table of segments is tested against a box spanning -1
 * to 1 on each axis. Each segment is queried once with a hit record and once with nullptr, and
 * both must give the same verdict. A second test places a box with a rotation and a translation,
 * then flattens it.
 */
#include "engine/math/BoundingBox.h"
#include "tests/engine/math/MathTestUtil.h"

TEST(BoundingBox, SegmentAgainstBox)
{
    const BoundingBox box(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    // Entry is where the segment first meets the box going from p0 to p1, so the backwards case
    // enters at y = 1. A segment starting inside enters at p0, and a zero-length segment acts as a
    // point test. Entry and exit are read only when hit is true.
    const struct {
        const char* name;
        Vector3 p0, p1;
        bool hit;
        Vector3 entry, exit;
    } cases[] = {
        {"through along x", {-3, 0, 0}, {3, 0, 0}, true, {-1, 0, 0}, {1, 0, 0}},
        {"starting inside", {0.5f, 0.2f, 0}, {5, 0.2f, 0}, true, {0.5f, 0.2f, 0}, {1, 0.2f, 0}},
        {"wholly inside", {0, 0, 0}, {0.5f, 0, 0}, true, {0, 0, 0}, {0.5f, 0, 0}},
        {"backwards through", {0, 3, 0}, {0, -3, 0}, true, {0, 1, 0}, {0, -1, 0}},
        {"diagonal", {-2, -2, -2}, {2, 2, 2}, true, {-1, -1, -1}, {1, 1, 1}},
        {"parallel outside the slab", {-3, 1.5f, 0}, {3, 1.5f, 0}, false, {}, {}},
        {"lying on a face plane", {-3, 1, 0}, {3, 1, 0}, true, {-1, 1, 0}, {1, 1, 0}},
        {"ending short", {-5, 0, 0}, {-1.5f, 0, 0}, false, {}, {}},
        {"ending on the face", {-5, 0, 0}, {-1, 0, 0}, true, {-1, 0, 0}, {-1, 0, 0}},
        {"passing a corner", {-3, 0, 2.5f}, {0, 0, -3.5f}, false, {}, {}},
        {"a point inside", {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, true, {0.2f, 0.2f, 0.2f},
            {0.2f, 0.2f, 0.2f}},
        {"a point outside", {2, 0, 0}, {2, 0, 0}, false, {}, {}},
    };
    for (const auto& c : cases) {
        BoundingBox::SegmentHit hit;
        // ASSERT ends the test on a wrong verdict, so entry and exit are never compared from a
        // record the call did not fill.
        ASSERT_EQ(box.IntersectSegment(c.p0, c.p1, &hit), c.hit) << c.name;
        EXPECT_EQ(box.IntersectSegment(c.p0, c.p1, nullptr), c.hit) << c.name;
        if (c.hit) {
            ExpectVectorNear(hit.entry, c.entry);
            ExpectVectorNear(hit.exit, c.exit);
        }
    }
}

TEST(BoundingBox, SegmentAgainstPlacedBox)
{
    // A box 4 long in its own x, turned to lie along world z and moved to (10, 0, 0).
    const BoundingBox box(Vector3(-2, -1, -1), Vector3(2, 1, 1));
    // A quarter turn about y lays the box's x extent of 4 along world z, and the translation
    // centres it at x = 10. A segment along z at x = 10 therefore enters at z = -2 and leaves at z
    // = 2. The box's half-width of 1 now covers x from 9 to 11, so the segment at x = 8 misses.
    Matrix4 world = AxisRotation(Vector3(0, 1, 0), -3.14159265f / 2) * Translation(10, 0, 0);
    BoundingBox::SegmentHit hit;
    ASSERT_TRUE(
        BoundingBox::IntersectSegmentTransformed(box, Vector3(10, 0, -5), Vector3(10, 0, 5), world, &hit));
    // The looser tolerance allows for the rounded value of pi in the rotation.
    ExpectVectorNear(hit.entry, Vector3(10, 0, -2), 1e-4f);
    ExpectVectorNear(hit.exit, Vector3(10, 0, 2), 1e-4f);
    EXPECT_FALSE(
        BoundingBox::IntersectSegmentTransformed(box, Vector3(8, 0, -5), Vector3(8, 0, 5), world, &hit));

    // A box flattened to nothing cannot be picked.
    world.ScaleAxes(1, 0, 1);
    // The segment still runs through where the box stood, so only the zero scale makes this a
    // miss.
    EXPECT_FALSE(
        BoundingBox::IntersectSegmentTransformed(box, Vector3(10, 0, -5), Vector3(10, 0, 5), world, &hit));
}
