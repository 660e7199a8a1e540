// The box gizmo and the pick ray: a corner picked with the mouse, the handle's arm grabbed and
// dragged, the wave controller's box and ratios taken back from the corners, the slant and taper
// that SetFromControl builds read back the same, the drawing's fill mode put back.

#include "fishmodel/BoxGizmo.h"

#include "aquarium/SceneCamera.h"
#include "engine/math/Vector4.h"
#include "fishmodel/BoxWaveControl.h"
#include "fishmodel/PickRay.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tmtest {
namespace {

constexpr float kWidth = 640, kHeight = 480;

// Where a world point lies on the screen, in normalised device coordinates.
D3DXVECTOR2 Screen(SceneCamera& camera, const Vector3& point)
{
    Vector4 p(point.x, point.y, point.z, 1.0f);
    p.Transform(camera.GetView());
    p.Transform(camera.GetProjection());
    return D3DXVECTOR2(p.x / p.w, p.y / p.w);
}

GizmoEvent Event(int kind, const D3DXVECTOR2& at, SceneCamera& camera)
{
    GizmoEvent event;
    event.kind = kind;
    event.x = at.x;
    event.y = at.y;
    event.width = kWidth;
    event.height = kHeight;
    event.camera = &camera;
    return event;
}

class BoxGizmoTest : public ::testing::Test {
protected:
    BoxGizmoTest()
    {
        camera.SetAspect(kWidth / kHeight);
        camera.LookAt(Vector3(-7, 4, -8), Vector3(0.5f, 1, 2), Vector3(0, 1, 0));
        control = BoxWaveControl {0, 0, 4, 0.5f, 6, 1, 2, 1, 0, {0, 0, 0}, {1, 2, 4}};
    }

    // Picks corner c, then grabs the handle's arm along axis: true when both took.
    bool Grab(BoxGizmo& gizmo, int c, int axis)
    {
        if (!gizmo.HandleEvent(Event(GizmoEvent::Press, Screen(camera, gizmo.Corner(c)), camera)))
            return false;
        if (!gizmo.HasSelection() || gizmo.SelectedCorner() != c)
            return false;
        Vector3 along(0, 0, 0);
        (axis == 0 ? along.x : axis == 1 ? along.y : along.z) = 6.0f * gizmo.Handle().scale;
        m_grabAt = Screen(camera, gizmo.Corner(c) + along);
        return gizmo.HandleEvent(Event(GizmoEvent::Press, m_grabAt, camera)) && gizmo.Handle().axis == axis;
    }

    SceneCamera camera;
    BoxWaveControl control;
    D3DXVECTOR2 m_grabAt;
};

TEST_F(BoxGizmoTest, TheSlantAndTaperItBuildsReadBackAsTheSameRatios)
{
    const struct {
        float second, falloff;
    } cases[] = {{0, 0}, {0.3f, 0}, {-0.25f, 0}, {0, 0.5f}, {0, -0.8f}, {0.2f, -0.4f}, {-0.1f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.second) + " " + std::to_string(c.falloff));
        BoxWaveControl fields = control;
        fields.fSecondRatio = c.second;
        fields.fFalloffRatio = c.falloff;
        BoxWaveControl bound = fields;
        BoxGizmo gizmo(&bound);
        gizmo.SetFromControl(fields);
        // A grab and a move that goes nowhere hands the corners back to the controller.
        ASSERT_TRUE(Grab(gizmo, 0, 1));
        ASSERT_TRUE(gizmo.HandleEvent(Event(GizmoEvent::Move, m_grabAt, camera)));
        EXPECT_NEAR(bound.fSecondRatio, c.second, 1e-5);
        EXPECT_NEAR(bound.fFalloffRatio, c.falloff, 1e-5);
        EXPECT_NEAR(bound.fMainLength, 4.0f, 1e-5);
        EXPECT_EQ(bound.iMainAxie, 2u);
        EXPECT_EQ(bound.iFalloffAxie, 1u);
        EXPECT_EQ(bound.iWaveSizeAxie, 0u);
    }
}

TEST_F(BoxGizmoTest, DraggingAlongTheMainAxisMovesThatEndOfTheBox)
{
    BoxWaveControl bound = control;
    BoxGizmo gizmo(&bound);
    gizmo.SetFromControl(bound);
    ASSERT_TRUE(Grab(gizmo, 7, 2));
    // Half a unit along z: the screen move that the camera's right and up axes carry there.
    const float scale = gizmo.Handle().scale * 0.042f;
    const Vector3 right = camera.GetRight();
    const float dx = 0.5f * right.z / (kWidth * scale * right.LengthSquared());
    D3DXVECTOR2 to = m_grabAt;
    to.x += dx;
    ASSERT_TRUE(gizmo.HandleEvent(Event(GizmoEvent::Move, to, camera)));
    const float moved = bound.max.z - 4.0f;
    EXPECT_GT(moved, 0.05f);
    EXPECT_NEAR(bound.fMainLength, 4.0f + moved, 1e-4);
    EXPECT_NEAR(bound.min.z, 0.0f, 1e-6);
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(gizmo.Corner(c).z, (c & 1) ? 4.0f + moved : 0.0f, 1e-4) << c;
    EXPECT_NEAR(gizmo.Handle().position.z, 4.0f + moved, 1e-4);

    EXPECT_TRUE(gizmo.HandleEvent(Event(GizmoEvent::Release, to, camera)));
    EXPECT_EQ(gizmo.Handle().axis, MoveHandle::kNoAxis);
    EXPECT_FALSE(gizmo.HandleEvent(Event(GizmoEvent::Move, m_grabAt, camera)));
}

TEST_F(BoxGizmoTest, DraggingAlongTheWaveAxisTapersTheSelectedFalloffSide)
{
    BoxWaveControl bound = control;
    BoxGizmo gizmo(&bound);
    gizmo.SetFromControl(bound);
    ASSERT_TRUE(Grab(gizmo, 7, 0));
    const float scale = gizmo.Handle().scale * 0.042f;
    const Vector3 right = camera.GetRight();
    D3DXVECTOR2 to = m_grabAt;
    to.x += 0.2f * right.x / (kWidth * scale * right.LengthSquared());
    ASSERT_TRUE(gizmo.HandleEvent(Event(GizmoEvent::Move, to, camera)));
    const float d = gizmo.Corner(7).x - 1.0f;
    EXPECT_GT(d, 0.02f);
    // The y max side widens both ways along x; the y min side stays.
    for (int c = 0; c < 8; ++c) {
        const float rest = (c & 4) ? 1.0f : 0.0f;
        const float expected = (c & 2) ? rest + ((c & 4) ? d : -d) : rest;
        EXPECT_NEAR(gizmo.Corner(c).x, expected, 1e-4) << c;
    }
    EXPECT_NEAR(bound.fWaveSize, 0.5f + d, 1e-4);
}

TEST_F(BoxGizmoTest, APressAwayFromTheBoxSelectsNothingAndAPlainGizmoMovesAFace)
{
    BoxGizmo plain;
    plain.SetBox(Vector3(0, 0, 0), Vector3(1, 2, 4));
    EXPECT_FALSE(plain.HandleEvent(Event(GizmoEvent::Press, D3DXVECTOR2(0.95f, 0.95f), camera)));
    EXPECT_FALSE(plain.HasSelection());
    EXPECT_FALSE(plain.HandleEvent(GizmoEvent())); // no camera
    ASSERT_TRUE(Grab(plain, 0, 1));
    const Vector3 up = camera.GetUp();
    const float scale = plain.Handle().scale * 0.042f;
    D3DXVECTOR2 to = m_grabAt;
    to.y -= 0.3f * up.y / (kHeight * scale * up.LengthSquared());
    ASSERT_TRUE(plain.HandleEvent(Event(GizmoEvent::Move, to, camera)));
    const float d = plain.Corner(0).y;
    EXPECT_LT(d, -0.05f);
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(plain.Corner(c).y, (c & 2) ? 2.0f : d, 1e-4) << c;
}

TEST(PickRayTest, TheRayRunsThroughThePointAndNearPointsCountInPixels)
{
    SceneCamera camera; // at the origin looking along +z
    PickRay ray(camera);
    ray.Unproject(0, 0);
    Vector3 direction = ray.Direction();
    direction.Normalize();
    EXPECT_NEAR(direction.z, 1.0f, 1e-5);
    EXPECT_EQ(ray.Origin(), Vector3(0, 0, 0));
    ray.Unproject(1, 0); // the right edge: pi/8 off the axis
    direction = ray.Direction();
    EXPECT_NEAR(direction.x / direction.z, std::tan(3.14159265f / 8), 1e-4);

    // 200 pixels tall: 0.1 of the height is 10 pixels.
    EXPECT_TRUE(ray.NearPoint(0.1f, 0, Vector3(0, 0, 10), 200, 20));
    EXPECT_FALSE(ray.NearPoint(0.25f, 0, Vector3(0, 0, 10), 200, 20));
    EXPECT_FALSE(ray.NearPoint(0, 0, Vector3(0, 0, 0), 200, 20)); // on the camera
}

class BoxGizmoDrawTest : public NullDeviceTest { };

TEST_F(BoxGizmoDrawTest, DrawingPutsTheFillModeBack)
{
    BoxGizmo gizmo;
    gizmo.SetBox(Vector3(0, 0, 0), Vector3(1, 1, 1));
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
    EXPECT_EQ(gizmo.Draw(m_device), S_OK);
    DWORD fill = 0;
    m_device->GetRenderState(D3DRS_FILLMODE, &fill);
    EXPECT_EQ(fill, static_cast<DWORD>(D3DFILL_POINT));
    EXPECT_EQ(gizmo.Draw(nullptr), E_INVALIDARG);
}

} // namespace
} // namespace tmtest
