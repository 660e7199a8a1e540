/*
 * Tests an orbit camera that starts 100 units behind the origin on a stepped scene clock. Mouse
 * moves go through HandleMouse, and their effect depends on both the buttons held and the time
 * since the last move taken. Pitch, yaw and radius are also set directly. Most checks recover the
 * target as eye + forward * radius and expect it to stay at the origin. Cases that need a fresh
 * camera build their own and step the clock 2 s first, so their first move only records the
 * position.
 */
#include "aquarium/OrbitCamera.h"

#include "SceneTime.h"

#include <winuser.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {
namespace orbit_camera_test {

using tmtest::Elevation;
using tmtest::ExpectNear;

// Packs x into the low 16 bits and y into the high 16 bits, like a mouse message's lParam; At(60,
// 70) gives 0x0046003C.
LPARAM At(int x, int y)
{
    return static_cast<LPARAM>(
        static_cast<uint32_t>(static_cast<uint16_t>(x) | (static_cast<uint16_t>(y) << 16)));
}

// An orbit camera at (0, 0, -100) looking at the origin, on a stepped scene clock.
class OrbitCameraTest : public testing::Test {
protected:
    // The true argument enables turning; a disabled camera still takes left drags without turning,
    // and still zooms.
    OrbitCameraTest() : camera(true)
    {
        camera.LookAt(Vector3(0, 0, -100), Vector3(0, 0, 0), Vector3(0, 1, 0));
        time.Step(5);
    }
    // With the set-up look-at, this gives (0, 0, -100) + (0, 0, 1) * 100, the origin.
    Vector3 Target() const { return camera.GetPosition() + camera.GetForward() * camera.GetRadius(); }

    tmtest::SceneTime time;
    OrbitCamera camera;
};

TEST_F(OrbitCameraTest, MouseEventsAreTimedOnTheSceneClock)
{
    // Each step: seconds since the last one, the move and whether the camera turns.
    const struct {
        const char* name;
        double wait;
        int x, y;
        bool handled;
        // In pixels of horizontal motion; 10 px means an expected turn of 0.05 rad.
        float yaw; // expected turn of this move, in 0.005 rad per pixel
    } steps[] = {
        {"first move after a long pause only records", 2.0, 100, 100, false, 0},
        {"a move 20 ms later turns by the whole motion", 0.02, 110, 100, true, 10},
        {"a move 5 ms later is dropped", 0.005, 200, 100, false, 0},
        // The dropped move did not record its position: the motion counts from x = 110.
        {"the next move counts from the last taken one", 0.02, 120, 100, true, 10},
        {"a move after more than a second records again", 1.5, 300, 100, false, 0},
        {"and the drag goes on from there", 0.5, 304, 100, true, 4},
    };
    for (const auto& s : steps) {
        time.Step(s.wait);
        const Vector3 before = camera.GetForward();
        EXPECT_EQ(camera.HandleMouse(MK_LBUTTON, At(s.x, s.y)), s.handled) << s.name;
        // The y of the cross product is the sine and the dot product the cosine of the turn about
        // world up, so atan2 gives a signed angle. Turning from +z towards +x is positive.
        const float turned = std::atan2(before.Cross(camera.GetForward()).y, before.Dot(camera.GetForward()));
        EXPECT_NEAR(turned, s.yaw * 0.005f, 1e-4f) << s.name;
    }
}

TEST_F(OrbitCameraTest, ButtonsChooseOrbitZoomOrPan)
{
    const Vector3 origin(0, 0, 0);
    const struct {
        const char* name;
        bool enabled;
        WPARAM buttons;
        bool handled;
        bool turns;
        // From the table: right takes 20 px of vertical motion to 90, and left with middle takes
        // 10 px of horizontal motion to 95, half a unit per pixel. Middle moves the target by -0.4
        // per px in x and +0.4 per px in y.
        float radius; // after a move of (+10, +20) from radius 100
        Vector3 target;
    } cases[] = {
        {"left orbits about the target", true, MK_LBUTTON, true, true, 100, origin},
        {"a disabled camera takes the left drag without turning", false, MK_LBUTTON, true, false, 100,
            origin},
        {"right zooms by the vertical motion", true, MK_RBUTTON, true, false, 90, origin},
        {"a disabled camera still zooms", false, MK_RBUTTON, true, false, 90, origin},
        {"left and middle zoom by the horizontal motion", true, MK_LBUTTON | MK_MBUTTON, true, false, 95,
            origin},
        {"middle pans", true, MK_MBUTTON, true, false, 100, Vector3(-4, 8, 0)},
        {"shift and control do not count", true, MK_RBUTTON | MK_SHIFT | MK_CONTROL, true, false, 90, origin},
        {"left and right do nothing", true, MK_LBUTTON | MK_RBUTTON, false, false, 100, origin},
        {"no button does nothing", true, 0, false, false, 100, origin},
    };
    for (const auto& c : cases) {
        OrbitCamera orbit(c.enabled);
        orbit.LookAt(Vector3(0, 0, -100), origin, Vector3(0, 1, 0));
        // The 2 s pause makes this move only record (50, 50); the move 20 ms later is taken with a
        // motion of (10, 20).
        time.Step(2);
        orbit.HandleMouse(c.buttons, At(50, 50));
        time.Step(0.02);
        EXPECT_EQ(orbit.HandleMouse(c.buttons, At(60, 70)), c.handled) << c.name;
        EXPECT_NEAR(orbit.GetRadius(), c.radius, 1e-3f) << c.name;
        ExpectNear(orbit.GetPosition() + orbit.GetForward() * orbit.GetRadius(), c.target, 1e-3f);
        // Forward starts at (0, 0, 1); a z below 0.9999 can only come from a turn.
        EXPECT_EQ(orbit.GetForward().z < 0.9999f, c.turns) << c.name;
    }
}

TEST_F(OrbitCameraTest, AnUnusedButtonCombinationForgetsTheLastMoveTime)
{
    time.Step(0.02);
    camera.HandleMouse(MK_LBUTTON, At(0, 0));
    time.Step(0.02);
    // Left with right is not handled, and the next test line shows it also clears the time of the
    // last move.
    camera.HandleMouse(MK_LBUTTON | MK_RBUTTON, At(5, 0));
    // 20 ms later would have been a drag; after the reset it counts as the first move after a pause.
    time.Step(0.02);
    const Vector3 before = camera.GetForward();
    // Returns false and leaves forward unchanged, as a first move after a pause does.
    EXPECT_FALSE(camera.HandleMouse(MK_LBUTTON, At(50, 0)));
    ExpectNear(camera.GetForward(), before);
}

TEST_F(OrbitCameraTest, PitchStopsShortOfTheVertical)
{
    const float limit = OrbitCamera::kPitchLimit;
    const struct {
        const char* name;
        float startElevation;
        float pitch; // positive turns the view down
        float elevation;
    } cases[] = {
        {"a small turn down", 0, 0.3f, -0.3f},
        {"a small turn up", 0.2f, -0.5f, 0.7f},
        {"up to the stop", 1.2f, -0.5f, limit},
        {"down to the stop", -1.2f, 0.5f, -limit},
        {"back from the stop", limit, 0.5f, limit - 0.5f},
        // A flick past both stops ends at the one it was heading for.
        {"a flick down from above the horizon", 0.5f, 3.0f, -limit},
        {"a flick up from below the horizon", -0.5f, -3.0f, limit},
    };
    for (const auto& c : cases) {
        OrbitCamera orbit(true);
        // A forward at startElevation in the y-z plane, with the eye 100 units back along it.
        const Vector3 forward(0, std::sin(c.startElevation), std::cos(c.startElevation));
        orbit.LookAt(Vector3(0, 0, 0) - forward * 100, Vector3(0, 0, 0), Vector3(0, 1, 0));
        // A yaw of 0.25 rad goes with every pitch; only the elevation, the target and
        // orthonormality are checked.
        orbit.Rotate(0.25f, c.pitch);
        EXPECT_NEAR(Elevation(orbit.GetForward()), c.elevation, 1e-4f) << c.name;
        ExpectNear(orbit.GetPosition() + orbit.GetForward() * orbit.GetRadius(), Vector3(0, 0, 0), 1e-3f);
        tmtest::ExpectOrthonormal(orbit.GetPlacement());
    }
}

TEST_F(OrbitCameraTest, YawTurnsAboutTheWorldUpAroundTheTarget)
{
    camera.Rotate(1.5707963f, 0);
    // A positive yaw turns the view from +z towards +x, as the D3DX rotation about y does.
    ExpectNear(camera.GetPosition(), Vector3(-100, 0, 0), 1e-3f);
    ExpectNear(camera.GetForward(), Vector3(1, 0, 0));
    ExpectNear(camera.GetUp(), Vector3(0, 1, 0));
    // The yaw marks the camera dirty.
    EXPECT_TRUE(camera.IsDirty());
}

TEST_F(OrbitCameraTest, RadiusRules)
{
    const struct {
        const char* name;
        float radius;
        float expectedRadius;
        float eyeZ; // the eye starts at z = -100 looking along +z
    } cases[] = {
        {"closer", 40, 40, -40},
        {"close in", 5, 5, -5},
        {"below the minimum: the eye still moves the whole way", 0.05f, 0.1f, -0.05f},
        {"farther", 250, 250, -250},
    };
    for (const auto& c : cases) {
        OrbitCamera orbit(true);
        orbit.LookAt(Vector3(0, 0, -100), Vector3(0, 0, 0), Vector3(0, 1, 0));
        orbit.SetRadius(c.radius);
        EXPECT_NEAR(orbit.GetRadius(), c.expectedRadius, 1e-5f) << c.name;
        ExpectNear(orbit.GetPosition(), Vector3(0, 0, c.eyeZ), 1e-4f);
    }

    // SetRadiusQuiet rejects 0.1, so the radius stays 100. It takes 0.2, and the eye stays at (0,
    // 0, -100).
    camera.SetRadiusQuiet(0.1f);
    EXPECT_EQ(camera.GetRadius(), 100);
    camera.SetRadiusQuiet(0.2f);
    EXPECT_FLOAT_EQ(camera.GetRadius(), 0.2f);
    ExpectNear(camera.GetPosition(), Vector3(0, 0, -100));
}

} // namespace orbit_camera_test
} // namespace
