// Where a model lies on the screen: the projected rectangle of its box (clamped to the screen,
// clipped at the near plane, the edge for one far off it) and its nearest depth, whether it lies
// outside the view, clear rectangles with their margins, pixel rectangles and the pre-transformed
// quads laid over them.

#include "engine/render/ScreenRect.h"
#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/render/PixelRect.h"
#include "engine/render/TargetQuad.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace tmtest {
namespace {

void ExpectRect(const D3DRECT& r, LONG x1, LONG y1, LONG x2, LONG y2)
{
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
    EXPECT_EQ(r.x2, x2);
    EXPECT_EQ(r.y2, y2);
}

void ExpectCorner(const TargetQuad::Vertex& v, float x, float y, float u, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, w);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.rhw, 0.0f);
}

class ScreenRectTest : public NullDeviceTest {
protected:
    // Identity view; a projection that maps x and y by 1 / z (w = z).
    void LookAlongZ()
    {
        const Matrix4 view;
        const Matrix4 projection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, -0.1f, 0);
        m_device->SetTransform(D3DTS_VIEW, &view);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
    }
};

TEST_F(ScreenRectTest, ABoxProjectsToItsRectangleClampedToTheScreen)
{
    LookAlongZ();
    Matrix4 world;
    world.SetRow(3, Vector3(0, 0, 4));
    const ScreenRect inside
        = ProjectBoxToScreen(m_device, BoundingBox(Vector3(-1, -1, 0), Vector3(2, 1, 1)), world);
    EXPECT_FLOAT_EQ(inside.minX, -0.25f); // nearest corners at z 4, farthest at z 5
    EXPECT_FLOAT_EQ(inside.maxX, 0.5f);
    EXPECT_FLOAT_EQ(inside.minY, -0.25f);
    EXPECT_FLOAT_EQ(inside.maxY, 0.25f);
    EXPECT_FLOAT_EQ(inside.nearZ, (4.0f - 0.1f) / 4.0f); // the window depth of the nearest corners

    const ScreenRect wide
        = ProjectBoxToScreen(m_device, BoundingBox(Vector3(-9, -9, 0), Vector3(9, 9, 1)), world);
    EXPECT_EQ(wide.minX, -1.0f);
    EXPECT_EQ(wide.maxY, 1.0f);

    // Reaching behind the near plane (z 0.1 here): only the part before it counts, the points
    // where its edges cross the plane lying far off to the top right.
    world.SetRow(3, Vector3(0.5f, 0.5f, 0.5f));
    bool clipped = false;
    const ScreenRect straddling
        = ProjectBoxToScreen(m_device, BoundingBox(Vector3(0, 0, -1), Vector3(1, 1, 1)), world, &clipped);
    EXPECT_TRUE(clipped);
    EXPECT_FLOAT_EQ(straddling.minX, 1.0f / 3); // corner (0.5, 0.5, 1.5)
    EXPECT_FLOAT_EQ(straddling.minY, 1.0f / 3);
    EXPECT_EQ(straddling.maxX, 1.0f);
    EXPECT_EQ(straddling.maxY, 1.0f);
    EXPECT_EQ(straddling.nearZ, 0.0f);
    Matrix4 ahead;
    ahead.SetRow(3, Vector3(0, 0, 4));
    ProjectBoxToScreen(m_device, BoundingBox(Vector3(-1, -1, 0), Vector3(2, 1, 1)), ahead, &clipped);
    EXPECT_FALSE(clipped);

    // Wholly behind the eye: no part to project, so the whole screen, as for corners that are
    // not finite.
    world.SetRow(3, Vector3(0, 0, -5));
    const ScreenRect behind
        = ProjectBoxToScreen(m_device, BoundingBox(Vector3(-1, -1, 0), Vector3(1, 1, 1)), world, &clipped);
    EXPECT_TRUE(clipped);
    EXPECT_EQ(behind.minX, -1.0f);
    EXPECT_EQ(behind.maxY, 1.0f);
    EXPECT_EQ(behind.nearZ, 0.0f);
}

TEST_F(ScreenRectTest, TheHullOfPointsIsClippedWhereTheLinesToThoseBehindCrossTheNearPlane)
{
    LookAlongZ(); // the near plane at z 0.1
    // Two points before the plane and one behind it: the hull reaches the plane where the lines
    // from the one behind cross it, at (0.1, 0.1, 0.1) and (0.1, 0.4, 0.1) here.
    const Vector3 points[] = {Vector3(0.1f, 0.1f, 0.2f), Vector3(0.1f, 0.7f, 0.2f), Vector3(0.1f, 0.1f, 0)};
    bool clipped = false;
    const ScreenRect rect = ProjectPointsToScreen(m_device, points, std::size(points), &clipped);
    EXPECT_TRUE(clipped);
    EXPECT_FLOAT_EQ(rect.minX, 0.5f); // (0.1, *, 0.2)
    EXPECT_EQ(rect.maxX, 1.0f); // (0.1, *, 0.1) lies on the edge
    EXPECT_FLOAT_EQ(rect.minY, 0.5f);
    EXPECT_EQ(rect.maxY, 1.0f);
    EXPECT_FALSE(PointsOutsideView(m_device, points, std::size(points)));
    // All of them right of the view, though one lies behind the eye: outside.
    const Vector3 right[] = {Vector3(5, 0, 1), Vector3(3, 0, 2), Vector3(1, 0, -2)};
    EXPECT_TRUE(PointsOutsideView(m_device, right, std::size(right)));
    EXPECT_FALSE(PointsOutsideView(m_device, right, 0));
}

TEST_F(ScreenRectTest, OnlyABoxBeyondOnePlaneOfTheViewIsOutsideIt)
{
    LookAlongZ(); // the view volume: |x| <= z, |y| <= z, z >= 0.1 (no far plane: z never passes w)
    const struct {
        Vector3 min, max;
        bool outside;
    } boxes[] = {
        {Vector3(-1, -1, 4), Vector3(1, 1, 5), false}, // ahead
        {Vector3(6, -1, 4), Vector3(7, 1, 5), true}, // right of the view
        {Vector3(-7, -1, 4), Vector3(-6, 1, 5), true}, // left
        {Vector3(-1, 6, 4), Vector3(1, 7, 5), true}, // above
        {Vector3(-1, -7, 4), Vector3(1, -6, 5), true}, // below
        {Vector3(-1, -1, -5), Vector3(1, 1, -4), true}, // behind the eye
        {Vector3(-1, -1, -5), Vector3(1, 1, 5), false}, // around the eye
        {Vector3(4, -1, 4), Vector3(7, 1, 5), false}, // across the right edge
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(testing::Message() << b.min.x << "," << b.min.y << "," << b.min.z);
        EXPECT_EQ(BoxOutsideView(m_device, BoundingBox(b.min, b.max), Matrix4()), b.outside);
    }
}

TEST_F(ScreenRectTest, ABoxFarOffTheScreenStaysOnItsEdgeAndEveryRectangleInsideTheTarget)
{
    LookAlongZ();
    Matrix4 world;
    world.SetRow(3, Vector3(0, 0, 4));
    const float far = 1e12f, huge = 3e38f;
    const struct {
        Vector3 min, max;
        ScreenRect expected;
    } boxes[] = {
        {Vector3(far, -1, 0), Vector3(far, 1, 1), {1, -0.25f, 1, 0.25f}}, // right of the screen
        {Vector3(-far, -far, 0), Vector3(-far, -far, 1), {-1, -1, -1, -1}}, // below left
        {Vector3(-huge, -1, 0), Vector3(huge, 1, 1), {-1, -0.25f, 1, 0.25f}}, // as far as a float reaches
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.min.x);
        const ScreenRect r = ProjectBoxToScreen(m_device, BoundingBox(b.min, b.max), world);
        EXPECT_FLOAT_EQ(r.minX, b.expected.minX);
        EXPECT_FLOAT_EQ(r.minY, b.expected.minY);
        EXPECT_FLOAT_EQ(r.maxX, b.expected.maxX);
        EXPECT_FLOAT_EQ(r.maxY, b.expected.maxY);
    }

    // A rectangle from anywhere else becomes whole pixels inside the target, never a float
    // converted out of the range of an int.
    const float nan = std::nanf("");
    const ScreenRect wild[] = {{far, -far, far, far}, {-huge, nan, huge, nan}, {nan, nan, nan, nan}};
    for (const ScreenRect& rect : wild) {
        const D3DRECT clear = NdcToClearRect(rect, 200, 100);
        const D3DRECT pixels = PixelRect::FromScreenRect(200, 100, rect).ToD3DRect();
        for (const D3DRECT& r : {clear, pixels}) {
            EXPECT_GE(r.x1, 0);
            EXPECT_GE(r.y1, 0);
            EXPECT_LE(r.x2, 200);
            EXPECT_LE(r.y2, 100);
        }
    }
    const struct {
        float value;
        LONG pixel;
    } truncations[] = {{-0.5f, 0}, {0.9f, 0}, {57.99f, 57}, {200.0f, 200}, {1e30f, 200}, {-1e30f, 0},
        {nan, 0}, {std::numeric_limits<float>::infinity(), 200}};
    for (const auto& t : truncations)
        EXPECT_EQ(TruncateToPixels(t.value, 200), t.pixel) << t.value;
}

TEST_F(ScreenRectTest, ClearRectanglesAndQuadsCoverTheRectangleWithTheirMargins)
{
    // The middle half of a 200 x 100 target: pixels 50 .. 150 and 25 .. 75.
    const ScreenRect middle = {-0.5f, -0.5f, 0.5f, 0.5f};
    ExpectRect(NdcToClearRect(middle, 200, 100), 49, 24, 152, 77);
    const ScreenRect whole = {-1, -1, 1, 1};
    ExpectRect(NdcToClearRect(whole, 200, 100), 0, 0, 200, 100);

    const PixelRect pixels = PixelRect::FromScreenRect(200, 100, middle);
    EXPECT_FLOAT_EQ(pixels.left, 49);
    EXPECT_FLOAT_EQ(pixels.top, 24);
    EXPECT_FLOAT_EQ(pixels.right, 151);
    EXPECT_FLOAT_EQ(pixels.bottom, 76);
    EXPECT_EQ(pixels.width, 200u);
    ExpectRect(pixels.ToD3DRect(), 48, 23, 153, 78);
    const PixelRect edge = PixelRect::FromScreenRect(200, 100, whole);
    EXPECT_FLOAT_EQ(edge.left, 0);
    EXPECT_FLOAT_EQ(edge.bottom, 100);
    ExpectRect(edge.ToD3DRect(), 0, 0, 200, 100);

    const TargetQuad full = TargetQuad::FullScreen(200, 100);
    ExpectCorner(full.corners[0], -0.5f, -0.5f, 0, 0);
    ExpectCorner(full.corners[1], 199.5f, -0.5f, 1, 0);
    ExpectCorner(full.corners[2], -0.5f, 99.5f, 0, 1);
    ExpectCorner(full.corners[3], 199.5f, 99.5f, 1, 1);
    const TargetQuad covering = TargetQuad::FromScreenRect(200, 100, whole);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(covering.corners[i].x, full.corners[i].x);
        EXPECT_FLOAT_EQ(covering.corners[i].v, full.corners[i].v);
    }
    ExpectCorner(TargetQuad::FromScreenRect(200, 100, middle).corners[1], 149.5f, 24.5f, 0.75f, 0.25f);
}

TEST_F(ScreenRectTest, AHalfSizeRectangleScaledByTwoCoversItsPartOfTheFullTarget)
{
    PixelRect object;
    object.left = 10;
    object.top = 20;
    object.right = 60;
    object.bottom = 45;
    object.width = 320;
    object.height = 240;
    TargetQuad quad = TargetQuad::FromPixelRects(object, object);
    ExpectCorner(quad.corners[0], 9.5f, 19.5f, 10.0f / 320, 20.0f / 240);
    quad.Scale(2);
    ExpectCorner(quad.corners[0], 19.5f, 39.5f, 10.0f / 320, 20.0f / 240);
    ExpectCorner(quad.corners[3], 119.5f, 89.5f, 60.0f / 320, 45.0f / 240);

    // A destination a quarter the size shows the whole source rectangle.
    PixelRect small = object;
    small.left *= 0.25f;
    small.right *= 0.25f;
    small.top *= 0.25f;
    small.bottom *= 0.25f;
    const TargetQuad down = TargetQuad::FromPixelRects(small, object);
    ExpectCorner(down.corners[3], 15 - 0.5f, 11.25f - 0.5f, 60.0f / 320, 45.0f / 240);
}

} // namespace
} // namespace tmtest
