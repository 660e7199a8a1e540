/*
 * Tests the convex shapes and the GJK queries built on them. BoxShape's support point and world
 * bounds come first, then intersection over a table of box placements with touching and rotated
 * cases, and the query's handling of unusable starting directions. Distance queries with closest
 * points follow for boxes, a point cloud and a one-sided triangle, ending with FrustumShape's
 * corners and its culling of a box. Placed supplies every placement.
 */
#include "engine/collide/BoxShape.h"
#include "engine/collide/CentreBox.h"
#include "engine/collide/CollisionObject.h"
#include "engine/collide/CollisionQuery.h"
#include "engine/collide/FrustumShape.h"
#include "engine/collide/MeshHullShape.h"
#include "engine/collide/PointCloudShape.h"
#include "tests/engine/math/MathTestUtil.h"

#include <cmath>
#include <limits>

namespace {

const float kPi = 3.14159265f;

// Rotates about y, then translates, so the offset is not itself turned: the quarter-turn bounds
// below stay centred on (10, 0, 0).
Matrix4 Placed(float x, float y, float z, float yaw = 0)
{
    return AxisRotation(Vector3(0, 1, 0), yaw) * Translation(x, y, z);
}

} // namespace

TEST(BoxShape, SupportPicksTheCornerOnTheDirectionsSide)
{
    const BoxShape box(1, 2, 3);
    Vector3 p;
    // A zero component picks the positive half-extent, so a zero direction gives the (+, +, +)
    // corner; only a negative component flips it.
    box.Support(p, Vector3(0, 0, 0));
    EXPECT_EQ(p, Vector3(1, 2, 3));
    box.Support(p, Vector3(-0.1f, 0, -5));
    EXPECT_EQ(p, Vector3(-1, 2, -3));

    // Bounds follow the rotation: a quarter turn swaps x and z, an eighth widens both.
    CentreBox bounds;
    // With no transform the bounds are the box itself.
    box.WorldBounds(bounds, nullptr);
    ExpectVectorNear(bounds.half, Vector3(1, 2, 3));
    const Matrix4 quarter = Placed(10, 0, 0, kPi / 2);
    box.WorldBounds(bounds, &quarter);
    ExpectVectorNear(bounds.centre, Vector3(10, 0, 0));
    // A quarter turn about y swaps the x and z extents.
    ExpectVectorNear(bounds.half, Vector3(3, 2, 1));
    const Matrix4 eighth = Placed(0, 0, 0, kPi / 4);
    BoxShape cube(1, 1, 1);
    cube.WorldBounds(bounds, &eighth);
    // An eighth turn makes each x and z extent cos 45 + sin 45 = sqrt 2.
    ExpectVectorNear(bounds.half, Vector3(std::sqrt(2.0f), 1, std::sqrt(2.0f)));
}

TEST(Gjk, BoxPairsOverlapOrNot)
{
    // The reach from centre to a vertical edge of a unit cube turned 45 degrees about y.
    const float diagonal = std::sqrt(2.0f);
    const struct {
        const char* name;
        Vector3 halfB;
        Matrix4 placeB;
        bool hit;
    } cases[] = {
        {"1.9 apart on x", {1, 1, 1}, Placed(1.9f, 0, 0), true},
        {"2.1 apart on x", {1, 1, 1}, Placed(2.1f, 0, 0), false},
        {"faces touching", {1, 1, 1}, Placed(2, 0, 0), true},
        {"corners touching", {1, 1, 1}, Placed(2, 2, 2), true},
        {"corner past corner", {1, 1, 1}, Placed(2.01f, 2.01f, 2.01f), false},
        {"same place", {1, 1, 1}, Placed(0, 0, 0), true},
        {"inside a big box", {5, 5, 5}, Placed(0.5f, -1, 2), true},
        {"turned 45, edge reaching in", {1, 1, 1}, Placed(1 + diagonal - 0.05f, 0, 0, kPi / 4), true},
        {"turned 45, edge short", {1, 1, 1}, Placed(1 + diagonal + 0.05f, 0, 0, kPi / 4), false},
        {"far above", {1, 1, 1}, Placed(0, 50, 0, 0.3f), false},
        {"flat plate through", {3, 0, 3}, Placed(0, 0.5f, 0), true},
        {"flat plate above", {3, 0, 3}, Placed(0, 1.5f, 0), false},
    };
    const BoxShape a(1, 1, 1);
    const Matrix4 placeA = Placed(0, 0, 0);
    for (const auto& c : cases) {
        const BoxShape b(c.halfB.x, c.halfB.y, c.halfB.z);
        const CollisionObject objectA(&a, &placeA), objectB(&b, &c.placeB);
        // Starts from zero; Intersects writes back its final direction for reuse.
        Vector3 direction(0, 0, 0);
        EXPECT_EQ(objectA.Intersects(objectB, &direction), c.hit) << c.name;
        // A null direction is allowed.
        EXPECT_EQ(objectB.Intersects(objectA, nullptr), c.hit) << c.name << " (reversed)";
        // Starting again from where the last test ended gives the same answer.
        EXPECT_EQ(objectA.Intersects(objectB, &direction), c.hit) << c.name << " (warm start)";
    }
}

TEST(Gjk, StartsFromADefinedDirectionWhateverTheCallerHolds)
{
    const BoxShape box(1, 1, 1);
    // near overlaps by 0.5; far leaves a gap of 1.
    const Matrix4 near = Placed(1.5f, 0, 0), far = Placed(3, 0, 0), origin;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, NaN and infinite start directions must each be replaced, and the answers must not
    // depend on them.
    const Vector3 starts[] = {{0, 0, 0}, {nan, nan, nan}, {std::numeric_limits<float>::infinity(), 0, 0}};
    for (const Vector3& start : starts) {
        Vector3 direction = start;
        EXPECT_TRUE(CollisionObject(&box, &origin).Intersects(CollisionObject(&box, &near), &direction));
        direction = start;
        EXPECT_FALSE(CollisionObject(&box, &origin).Intersects(CollisionObject(&box, &far), &direction));
        EXPECT_TRUE(std::isfinite(direction.x)); // handed back for the next test of the pair
    }
    // Both at one place and no direction: still a defined start.
    EXPECT_TRUE(CollisionObject(&box, nullptr).Intersects(CollisionObject(&box, nullptr), nullptr));
}

TEST(Gjk, DistanceAndClosestPoints)
{
    const BoxShape box(1, 1, 1);
    // Unit boxes 3 apart on x leave a gap of 3 - 1 - 1 = 1. closestA lies on A's +x face at 1 and
    // closestB on B's -x face at 2, so separation = closestA - closestB = (-1, 0, 0).
    const Matrix4 a = Placed(0, 5, 0), b = Placed(3, 5, 0);
    CollisionQuery query(CollisionQuery::kDistance, &a, &b, nullptr);
    ASSERT_TRUE(box.Collide(box, query));
    ExpectVectorNear(query.separation, Vector3(-1, 0, 0), 1e-3f);
    EXPECT_NEAR(query.closestA.x, 1, 1e-3f);
    EXPECT_NEAR(query.closestB.x, 2, 1e-3f);
    EXPECT_NEAR(query.closestA.y, query.closestB.y, 1e-3f);

    // A point against a tetrahedron: the distance matches the nearest point of its face.
    const float points[] = {0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 3, 3, 3};
    const uint16_t tetra[] = {0, 1, 2, 3}, single[] = {4};
    const PointCloudShape tetrahedron(points, 12, tetra, 4), point(points, 12, single, 1);
    // Null transforms: both shapes stay where their points are.
    CollisionQuery toPoint(CollisionQuery::kDistance, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tetrahedron.Collide(point, toPoint));
    // Nearest point on the plane x + y + z = 4 from (3, 3, 3).
    const float d = (9 - 4) / std::sqrt(3.0f);
    EXPECT_NEAR(toPoint.separation.Length(), d, 2e-3f);
    // (3,3,3) minus d along the unit normal is 3 - 5/3 = 4/3 on each axis, a point inside that
    // face.
    ExpectVectorNear(toPoint.closestA, Vector3(4.0f / 3, 4.0f / 3, 4.0f / 3), 2e-3f);

    // Kind 2 names the shapes; kind 1 gives points inside both.
    const Matrix4 overlapping = Placed(1.5f, 5, 0);
    CollisionQuery shapes(CollisionQuery::kOverlapShapes, &a, &overlapping, nullptr);
    const BoxShape other(1, 1, 1);
    ASSERT_TRUE(box.Collide(other, shapes));
    // The query records which shape played A and which played B.
    EXPECT_EQ(shapes.shapeA, &box);
    EXPECT_EQ(shapes.shapeB, &other);
    CollisionQuery withPoints(CollisionQuery::kOverlapWithPoints, &a, &overlapping, nullptr);
    ASSERT_TRUE(box.Collide(other, withPoints));
    EXPECT_LE(std::fabs(withPoints.closestA.x), 1.001f);
    EXPECT_LE(std::fabs(withPoints.closestB.x), 1.001f);
}

TEST(Gjk, TriangleDistanceReportsTheBackOfTheFace)
{
    // Triangle in the xz plane whose normal (p1 - p0) x (p2 - p0) points down.
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const uint16_t indices[] = {0, 1, 2};
    const MeshHullShape triangle(corners, 12, indices);
    // (1,0,0) x (0,0,1) = (0,-1,0).
    ExpectVectorNear(triangle.FaceNormal(), Vector3(0, -1, 0));
    const BoxShape box(0.1f, 0.1f, 0.1f);
    const Matrix4 tilted = AxisRotation(Vector3(1, 0, 0), kPi / 2);
    const Matrix4 above = Placed(0.2f, 1, 0.2f);
    CollisionQuery query(CollisionQuery::kDistance, &tilted, &above, nullptr);
    ASSERT_TRUE(triangle.Collide(box, query));
    Vector3 expected;
    TransformDirection(expected, Vector3(0, 1, 0), tilted);
    // The separation is the triangle's back direction, -FaceNormal = (0,1,0), turned by the
    // triangle's own transform.
    ExpectVectorNear(query.separation, expected);
}

TEST(FrustumShape, CornersAndViewVolumeTests)
{
    Matrix4 projection;
    // Left-handed perspective with a 90 degree field of view, aspect 1, near plane 1 and far plane
    // 100.
    D3DXMatrixPerspectiveFovLH(&projection, kPi / 2, 1.0f, 1.0f, 100.0f);
    Matrix4 camera = Placed(0, 0, -10); // looking down +z from z = -10
    FrustumShape frustum(&camera);
    frustum.Update(projection);
    // Corners are in camera space and widened sideways by 10%: 110 at depth 100 and 1.1 at depth
    // 1, while the near and far depths stay as set.
    ExpectVectorNear(frustum.Corner(0), Vector3(110, 110, 100), 1e-3f);
    ExpectVectorNear(frustum.Corner(2), Vector3(-110, -110, 100), 1e-3f);
    ExpectVectorNear(frustum.Corner(4), Vector3(1.1f, 1.1f, 1), 1e-4f);
    ExpectVectorNear(frustum.Corner(7), Vector3(1.1f, -1.1f, 1), 1e-4f);

    const BoxShape fish(1, 1, 1);
    const struct {
        const char* name;
        Matrix4 place;
        bool inside;
    } cases[] = {
        {"straight ahead", Placed(0, 0, 20), true},
        {"off to the side but within the margin", Placed(34, 0, 20), true},
        {"far off to the side", Placed(60, 0, 20), false},
        {"behind the camera", Placed(0, 0, -15), false},
        {"reaching the far plane", Placed(0, 0, 89.5f), true},
        {"just beyond the far plane", Placed(0, 0, 92), false},
    };
    for (const auto& c : cases) {
        const CollisionObject object(&fish, &c.place);
        Vector3 direction;
        // At depth 30 the unwidened half-width is 30 and the margin makes it 33, so the box at x =
        // 34 (inner face at 33) still counts, and the one at x = 60 does not. At z = 89.5 the box
        // reaches depth 100.5, past the far plane at 100; at z = 92 its near face is at depth 101.
        EXPECT_EQ(object.Intersects(frustum.Object(), &direction), c.inside) << c.name;
    }
    // The volume follows the camera.
    camera = Placed(0, 0, -10, kPi);
    const Matrix4 behindNow = Placed(0, 0, -30);
    EXPECT_TRUE(CollisionObject(&fish, &behindNow).Intersects(frustum.Object(), nullptr));
}
