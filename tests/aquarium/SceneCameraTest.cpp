/*
 * Checks SceneCamera's starting projection, how each projection setter clamps its value, how the
 * view matrix is derived from the placement only when it is read, and how LookAt and LookTowards
 * aim the forward axis. Each test builds its own camera, so no state passes between tests. The
 * table test starts every case from a 4:3 camera reaching to 2000 and applies a single setter, so
 * one clamp shows while the other three values stay as they were.
 */
#include "aquarium/SceneCamera.h"

#include "SceneTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using tmtest::ExpectNear;

namespace {

const float kPi = 3.14159265f;

// Turns degrees into radians for the field-of-view clamp bounds of 5 and 175 degrees.
float Degrees(float d)
{
    return d * kPi / 180;
}

} // namespace

TEST(SceneCamera, StartsWithAQuarterTurnViewFromOneToAThousand)
{
    SceneCamera camera;
    EXPECT_NEAR(camera.GetFieldOfView(), kPi / 4, 1e-6f);
    EXPECT_NEAR(camera.GetAspect(), 1, 1e-6f);
    EXPECT_NEAR(camera.GetNearPlane(), 1, 1e-5f);
    EXPECT_NEAR(camera.GetFarPlane(), 1000, 0.5f);
    const Matrix4& p = camera.GetProjection();
    // w takes the view-space z rather than staying 1, as a perspective projection needs.
    EXPECT_FLOAT_EQ(p._34, 1);
    EXPECT_FLOAT_EQ(p._44, 0);
    EXPECT_FALSE(camera.IsDirty());
}

TEST(SceneCamera, ProjectionSettersClampAndKeepTheOtherValues)
{
    // The scene's own camera: a quarter-turn view from 1 to 2000 on a 4:3 screen.
    auto scene = [] {
        SceneCamera camera;
        camera.SetFarPlane(2000);
        camera.SetAspect(4.0f / 3);
        return camera;
    };
    // Seen bounds: aspect 0.1 to 10, field of view 5 to 175 degrees, near plane from 0.2 to just
    // under the far plane, far plane from just past the near plane up to 10000.
    const struct {
        const char* name;
        std::function<void(SceneCamera&)> set;
        float fov, aspect, nearPlane, farPlane;
    } cases[] = {
        {"aspect in range", [](SceneCamera& c) { c.SetAspect(2); }, kPi / 4, 2, 1, 2000},
        {"aspect too wide", [](SceneCamera& c) { c.SetAspect(20); }, kPi / 4, 10, 1, 2000},
        {"aspect too narrow", [](SceneCamera& c) { c.SetAspect(0.01f); }, kPi / 4, 0.1f, 1, 2000},
        {"field of view in range", [](SceneCamera& c) { c.SetFieldOfView(1); }, 1, 4.0f / 3, 1, 2000},
        {"field of view of nothing", [](SceneCamera& c) { c.SetFieldOfView(0); }, Degrees(5), 4.0f / 3, 1,
            2000},
        {"field of view past half a turn", [](SceneCamera& c) { c.SetFieldOfView(4); }, Degrees(175),
            4.0f / 3, 1, 2000},
        {"near plane in range", [](SceneCamera& c) { c.SetNearPlane(10); }, kPi / 4, 4.0f / 3, 10, 2000},
        {"near plane at the eye", [](SceneCamera& c) { c.SetNearPlane(0); }, kPi / 4, 4.0f / 3, 0.2f, 2000},
        {"near plane beyond the far", [](SceneCamera& c) { c.SetNearPlane(5000); }, kPi / 4, 4.0f / 3,
            1999.8f, 2000},
        {"far plane in range", [](SceneCamera& c) { c.SetFarPlane(500); }, kPi / 4, 4.0f / 3, 1, 500},
        {"far plane on the near", [](SceneCamera& c) { c.SetFarPlane(0); }, kPi / 4, 4.0f / 3, 1, 1.0001f},
        {"far plane too far", [](SceneCamera& c) { c.SetFarPlane(1e9f); }, kPi / 4, 4.0f / 3, 1, 10000},
    };
    for (const auto& c : cases) {
        SceneCamera camera = scene();
        c.set(camera);
        EXPECT_NEAR(camera.GetFieldOfView(), c.fov, 1e-5f) << c.name;
        EXPECT_NEAR(camera.GetAspect(), c.aspect, 1e-5f) << c.name;
        // The plane tolerances scale with the expected value: 2000 allows 0.4, and 1.0001 allows
        // about 0.0002.
        EXPECT_NEAR(camera.GetNearPlane(), c.nearPlane, c.nearPlane * 2e-4f) << c.name;
        EXPECT_NEAR(camera.GetFarPlane(), c.farPlane, c.farPlane * 2e-4f) << c.name;
    }
}

TEST(SceneCamera, ViewIsTheInverseOfThePlacementDerivedWhenRead)
{
    SceneCamera camera;
    camera.SetPosition(10, -20, 30);
    // The position change only marks the view stale; reading it rebuilds the view and clears the
    // mark.
    EXPECT_TRUE(camera.IsDirty());
    Vector3 p(10, -20, 31); // one unit ahead of the camera
    Vector3 inView;
    // The default placement looks down +z, so the inverse maps a point one unit ahead to depth 1
    // on the view axis.
    TransformPoint(inView, p, camera.GetView());
    ExpectNear(inView, Vector3(0, 0, 1));
    EXPECT_FALSE(camera.IsDirty());

    // A view matrix given directly is taken as it is, with the placement its inverse.
    Matrix4 view;
    // _41 is the view's x translation; the placement, as its inverse, puts the camera at x = -5.
    view._41 = 5;
    camera.SetMatrix(view);
    EXPECT_FALSE(camera.IsDirty());
    ExpectNear(camera.GetPosition(), Vector3(-5, 0, 0));
}

TEST(SceneCamera, LookAtAndLookTowardsAimTheForwardAxis)
{
    SceneCamera camera;
    camera.LookAt(Vector3(0, 0, 0), Vector3(10, 0, 10), Vector3(0, 1, 0));
    // From the origin towards (10, 0, 10), forward is (1, 0, 1) normalised: each part is 1/sqrt 2,
    // about 0.7071.
    ExpectNear(camera.GetForward(), Vector3(0.7071068f, 0, 0.7071068f));
    tmtest::ExpectOrthonormal(camera.GetPlacement());

    camera.SetPosition(0, -300, 0);
    // The direction is (0, -100, 100), normalised to (0, -0.7071, 0.7071), while the position
    // stays at (0, -300, 0).
    camera.LookTowards(Vector3(0, -400, 100));
    ExpectNear(camera.GetForward(), Vector3(0, -0.7071068f, 0.7071068f));
    ExpectNear(camera.GetPosition(), Vector3(0, -300, 0));
    tmtest::ExpectOrthonormal(camera.GetPlacement());
    Vector3 target;
    // The aimed point lies on the view's forward axis, so only its depth is nonzero.
    TransformPoint(target, Vector3(0, -400, 100), camera.GetView());
    EXPECT_NEAR(target.x, 0, 1e-3f);
    EXPECT_NEAR(target.y, 0, 1e-3f);
}

TEST(SceneCamera, LookTowardsLeavesTheCameraAloneWithoutAUsableDirection)
{
    const struct {
        const char* name;
        Vector3 point;
    } cases[] = {
        {"straight above", Vector3(0.01f, 100, 0)},
        {"straight below", Vector3(0, -100, 0.01f)},
        {"on the camera", Vector3(1e-7f, 0, 0)},
    };
    // Points almost along the up axis, or at the camera itself, give no usable direction; the
    // placement must match the old one element by element.
    for (const auto& c : cases) {
        SceneCamera camera;
        camera.LookAt(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
        const Matrix4 before = camera.GetPlacement();
        camera.LookTowards(c.point);
        // i / 4 and i % 4 walk all 16 elements row by row.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(camera.GetPlacement().m[i / 4][i % 4], before.m[i / 4][i % 4]) << c.name << " " << i;
    }
}
