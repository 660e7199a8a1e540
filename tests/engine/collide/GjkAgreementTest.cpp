/*
 * Cross-checks the collision queries against independent reference answers on thousands of random
 * box pairs from a fixed-seed generator. Intersects is compared with a separating-axis test over
 * all 15 candidate axes for arbitrarily rotated boxes. The distance query is compared with an
 * exact per-axis gap formula for unrotated boxes. Pairs too close to touching are skipped, and the
 * counts of hits, misses and comparisons prove both outcomes were exercised.
 */
#include "engine/collide/BoxShape.h"
#include "engine/collide/CollisionObject.h"
#include "engine/collide/CollisionQuery.h"
#include "tests/engine/math/MathTestUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// A small deterministic generator, so that failures replay.
struct Lcg {
    unsigned state;
    float Next() // 0..1
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value in [0, 1).
        return (state >> 8) / 16777216.0f;
    }
    float Between(float low, float high) { return low + (high - low) * Next(); }
};

struct PlacedBox {
    Vector3 half;
    Matrix4 place;
};

PlacedBox RandomBox(Lcg& random, float spread)
{
    PlacedBox box;
    box.half = Vector3(random.Between(0.2f, 2), random.Between(0.2f, 2), random.Between(0.2f, 2));
    // Random axis and an angle of up to one full turn.
    box.place = AxisRotation(Vector3(random.Between(-1, 1), random.Between(-1, 1), random.Between(-1, 1)),
        random.Between(0, 6.28f));
    // Row 3 holds the translation, within spread of the origin on each axis; SeparationGap reads
    // the same row as the box's centre and rows 0 to 2 as its axes.
    box.place.SetRow(3,
        Vector3(random.Between(-spread, spread), random.Between(-spread, spread),
            random.Between(-spread, spread)));
    return box;
}

// The separating-axis test for two boxes: the smallest gap over the 15 candidate axes (negative when
// they overlap by that much on every axis).
float SeparationGap(const PlacedBox& a, const PlacedBox& b)
{
    // Three face axes of each box, then nine cross products of one edge direction from each box.
    Vector3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        axes[count++] = a.place.Row(i);
        axes[count++] = b.place.Row(i);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes[count++] = a.place.Row(i).Cross(b.place.Row(j));
    const Vector3 offset = b.place.Row(3) - a.place.Row(3);
    // Starts far below any real gap, so the first usable axis sets it.
    float gap = -1e30f;
    for (const Vector3& axisRaw : axes) {
        // Parallel edges give a near-zero cross product, which cannot be normalised; that
        // direction is already covered by a face axis.
        if (axisRaw.Length() < 1e-4f)
            continue;
        Vector3 axis;
        axisRaw.GetNormalized(axis);
        // The box's radius along the axis: each half-extent times how far that box axis lies along
        // it.
        auto reach = [&axis](const PlacedBox& box) {
            return box.half.x * std::fabs(box.place.Row(0).Dot(axis))
                + box.half.y * std::fabs(box.place.Row(1).Dot(axis))
                + box.half.z * std::fabs(box.place.Row(2).Dot(axis));
        };
        // Centre distance along the axis minus both radii. Unit cubes 2.5 apart on x give 2.5 - 1
        // - 1 = 0.5 on that axis. One positive axis is enough to separate the boxes, so the
        // largest gap decides.
        gap = std::max(gap, std::fabs(offset.Dot(axis)) - reach(a) - reach(b));
    }
    return gap;
}

} // namespace

TEST(Gjk, AgreesWithTheSeparatingAxisTestOnRandomBoxes)
{
    // Fixed seed: the same pairs come back on every run, so a failing pair index can be replayed.
    Lcg random {7};
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        const PlacedBox a = RandomBox(random, 3), b = RandomBox(random, 3);
        const float gap = SeparationGap(a, b);
        if (std::fabs(gap) < 1e-3f)
            continue; // too close to touching to call either way in floats
        const BoxShape shapeA(a.half.x, a.half.y, a.half.z), shapeB(b.half.x, b.half.y, b.half.z);
        Vector3 direction;
        const bool hit
            = CollisionObject(&shapeA, &a.place).Intersects(CollisionObject(&shapeB, &b.place), &direction);
        // Intersects must report a hit exactly when no axis separates the boxes.
        ASSERT_EQ(hit, gap < 0) << "pair " << i << ", gap " << gap;
        (hit ? hits : misses)++;
    }
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);
}

TEST(Gjk, DistanceAgreesWithTheGapBetweenAlignedBoxes)
{
    Lcg random {11};
    int compared = 0;
    for (int i = 0; i < 500; ++i) {
        PlacedBox a, b;
        a.half = Vector3(random.Between(0.2f, 2), random.Between(0.2f, 2), random.Between(0.2f, 2));
        b.half = Vector3(random.Between(0.2f, 2), random.Between(0.2f, 2), random.Between(0.2f, 2));
        // Translations only, so the boxes stay aligned with the world axes and their distance
        // splits by axis.
        a.place = Translation(random.Between(-5, 5), random.Between(-5, 5), random.Between(-5, 5));
        b.place = Translation(random.Between(-5, 5), random.Between(-5, 5), random.Between(-5, 5));
        float squared = 0;
        // Only axes with a positive gap count: gaps of 3 and 4 on two axes give a distance of
        // sqrt(9 + 16) = 5.
        for (int axis = 0; axis < 3; ++axis) {
            const float gap = std::fabs(a.place.Row(3).Component(axis) - b.place.Row(3).Component(axis))
                - a.half.Component(axis) - b.half.Component(axis);
            if (gap > 0)
                squared += gap * gap;
        }
        // A squared distance below 0.01 means the boxes are under 0.1 apart.
        if (squared < 1e-2f)
            continue; // overlapping or touching: no distance to compare
        const BoxShape shapeA(a.half.x, a.half.y, a.half.z), shapeB(b.half.x, b.half.y, b.half.z);
        CollisionQuery query(CollisionQuery::kDistance, &a.place, &b.place, nullptr);
        ASSERT_TRUE(shapeA.Collide(shapeB, query));
        const float expected = std::sqrt(squared);
        ++compared;
        // Tolerance of 2e-3 relative above a distance of 1 and absolute below it.
        ASSERT_NEAR(query.separation.Length(), expected, 2e-3f * std::max(1.0f, expected)) << "pair " << i;
        // The closest points lie on the boxes' surfaces.
        for (int axis = 0; axis < 3; ++axis) {
            // Each closest point must lie within its own box's extents, with 1e-3 slack.
            ASSERT_LE(std::fabs(query.closestA.Component(axis) - a.place.Row(3).Component(axis)),
                a.half.Component(axis) + 1e-3f);
            ASSERT_LE(std::fabs(query.closestB.Component(axis) - b.place.Row(3).Component(axis)),
                b.half.Component(axis) + 1e-3f);
        }
    }
    EXPECT_GT(compared, 200);
}
