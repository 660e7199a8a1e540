/*
 * Tests UserCamera on a stepped scene clock. It covers mouse buttons and Alt mapping to orbit or
 * zoom, the radius limits, following a fish with a look transition, damped catch-up and a velocity
 * cap, the drift after a pause, idle height limits and frustum updates. Each test starts from the
 * camera that SetUp places, and steps the clock before Follow, Idle or WatchSchool so that they
 * see a nonzero step. The Alt key state is global, so the fixture releases it after every test.
 */
#include "aquarium/UserCamera.h"

#include "aquarium/GroundHeight.h"
#include "aquarium/NoiseValue.h"
#include "engine/collide/BoxShape.h"
#include "engine/collide/CollisionObject.h"
#include "platform/win32/user/Keyboard.h"

#include "SceneTime.h"

#include <winuser.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>

namespace {
namespace user_camera_test {

using tmtest::ExpectNear;

// Packs x into the low 16 bits and y into the high 16 bits, the layout of a mouse message's
// lParam. The uint16 casts keep a negative coordinate inside its own half. At(60, 70), for
// example, gives 0x0046003C.
LPARAM At(int x, int y)
{
    return static_cast<LPARAM>(
        static_cast<uint32_t>(static_cast<uint16_t>(x) | (static_cast<uint16_t>(y) << 16)));
}

// Only row 3, the position, is set. The other rows keep what a default Matrix4 holds.
Matrix4 PlacedAt(const Vector3& p)
{
    Matrix4 m;
    m.SetRow(3, p);
    return m;
}

// A ground whose height ignores both coordinates, so Idle sees one fixed sand level everywhere.
class FlatGround : public GroundHeight {
public:
    explicit FlatGround(float height) : height_(height) { }
    float Height(float, float) const override { return height_; }

private:
    float height_;
};

// The scene's camera: 1 to 2000, at (0, -300, 0) looking along +z; the scene clock steps 50 ms.
class UserCameraTest : public testing::Test {
protected:
    UserCameraTest()
    {
        // Moves the scene clock one second on before the camera is set up.
        time.Step(1);
        SetUp(camera);
    }
    // The cases in ButtonsAndAltMapOntoOrbitAndZoom set Alt through the platform's global key
    // state. Releasing it here keeps a later test from seeing Alt held.
    ~UserCameraTest() override { platform::user::SetAsyncKeyDown(VK_MENU, false); }

    static void SetUp(UserCamera& c)
    {
        c.SetFarPlane(2000);
        // The eye is 100 units from the target, which gives the radius of 100 that the tests
        // expect. A radius change keeps the target at z = 100 and moves the eye, so radius 50 puts
        // the eye at z = 50.
        c.LookAt(Vector3(0, -300, 0), Vector3(0, -300, 100), Vector3(0, 1, 0));
    }
    // Tests use the returned step rather than assuming 0.05 exactly.
    float Step() { return time.Step(0.05); }

    tmtest::SceneTime time;
    UserCamera camera;
};

TEST_F(UserCameraTest, ButtonsAndAltMapOntoOrbitAndZoom)
{
    enum Effect { kOrbit, kZoom, kNothing };
    const struct {
        const char* name;
        WPARAM buttons;
        bool alt;
        Effect effect;
    } cases[] = {
        {"left orbits", MK_LBUTTON, false, kOrbit},
        {"alt and left zoom", MK_LBUTTON, true, kZoom},
        {"middle zooms", MK_MBUTTON, false, kZoom},
        {"alt and middle zoom", MK_MBUTTON, true, kZoom},
        {"left and right zoom", MK_LBUTTON | MK_RBUTTON, false, kZoom},
        {"right and middle zoom", MK_RBUTTON | MK_MBUTTON, false, kZoom},
        {"right alone does nothing", MK_RBUTTON, false, kNothing},
        {"left and middle do nothing", MK_LBUTTON | MK_MBUTTON, false, kNothing},
        {"alt, left and middle zoom", MK_LBUTTON | MK_MBUTTON, true, kZoom},
    };
    for (const auto& c : cases) {
        UserCamera user;
        SetUp(user);
        platform::user::SetAsyncKeyDown(VK_MENU, c.alt);
        // The first HandleInput at (50, 50) marks the drag start. The second, 0.02 s later, moves
        // by (10, 20), and its return value tells whether the camera reacted.
        time.Step(2);
        user.HandleInput(c.buttons, At(50, 50));
        time.Step(0.02);
        EXPECT_EQ(user.HandleInput(c.buttons, At(60, 70)), c.effect != kNothing) << c.name;
        // The zoom follows the vertical motion of 20: radius 100 becomes 90.
        EXPECT_NEAR(user.GetRadius(), c.effect == kZoom ? 90 : 100, 1e-3f) << c.name;
        // A dot product below 0.9999 means the view turned by more than about 0.8 degrees from +z.
        const bool turned = user.GetForward().Dot(Vector3(0, 0, 1)) < 0.9999f;
        EXPECT_EQ(turned, c.effect == kOrbit) << c.name;
    }
}

TEST_F(UserCameraTest, RadiusBelowTenOrBeyondTheFarPlaneIsRefused)
{
    const struct {
        float radius;
        bool taken;
    } cases[] = {{5, false}, {9.99f, false}, {10, true}, {50, true}, {2000, true}, {2001, false}};
    for (const auto& c : cases) {
        UserCamera user;
        SetUp(user);
        user.SetRadius(c.radius);
        EXPECT_NEAR(user.GetRadius(), c.taken ? c.radius : 100, 1e-3f) << c.radius;
        EXPECT_NEAR(user.GetPosition().z, c.taken ? 100 - c.radius : 0, 1e-3f) << c.radius;
    }
}

TEST_F(UserCameraTest, AFishBeyondAHundredThousandUnitsIsIgnored)
{
    const Matrix4 before = camera.GetPlacement();
    // From the eye at z = 0 this fish is 100001 units away, just past the limit, so Follow must
    // leave placement and radius untouched.
    const Matrix4 fish = PlacedAt(Vector3(0, -300, 100001));
    Step();
    camera.Follow(fish, 150, false);
    ExpectNear(camera.GetPosition(), before.Row(3));
    ExpectNear(camera.GetForward(), before.Row(2));
    EXPECT_EQ(camera.GetRadius(), 100);
}

TEST_F(UserCameraTest, LookTransitionTurnsFromAheadToTheFishAndEnds)
{
    const Matrix4 fish = PlacedAt(Vector3(300, -300, 400));
    // The transition lasts 5 s. IsTransitionRunning must stay true exactly while the summed steps
    // are below 5.
    camera.StartTransition(5);
    double run = 0;
    for (int i = 0; i < 200; ++i) {
        const float dt = Step();
        camera.Follow(fish, 150, false);
        run += dt;
        if (i == 0) {
            EXPECT_GT(camera.GetForward().z, 0.999f) << "the first step still looks ahead";
        }
        ASSERT_EQ(camera.IsTransitionRunning(), run < 5) << "at " << run << " s";
    }
    // Ten seconds on, the camera has converged and looks straight at the fish.
    Vector3 toFish = Vector3(fish.Row(3) - camera.GetPosition());
    const float distance = toFish.Length();
    // Ten seconds on, the distance must lie between the follow distance of 150 and three times it,
    // with 5 units to spare on each side.
    EXPECT_GE(distance, 150 - 5);
    EXPECT_LE(distance, 450 + 5);
    EXPECT_GT(toFish.Normalize().Dot(camera.GetForward()), 0.99f);
    tmtest::ExpectOrthonormal(camera.GetPlacement());
}

TEST_F(UserCameraTest, ARestartedTransitionRunsAgainFromTheStart)
{
    const Matrix4 fish = PlacedAt(Vector3(0, -300, 400));
    camera.WatchSchool(-300); // leaves the look timer over at 0 / 10
    camera.StartTransition(5);
    // StartTransition alone leaves the timer at 10. The restart only shows on the next Follow,
    // which sets elapsed to 0; the Follow after that adds one dt.
    EXPECT_EQ(camera.GetTransitionTimer().elapsed, 10);
    Step();
    camera.Follow(fish, 150, false);
    EXPECT_TRUE(camera.IsTransitionRunning());
    EXPECT_EQ(camera.GetTransitionTimer().elapsed, 0);
    const float dt = Step();
    camera.Follow(fish, 150, false);
    EXPECT_NEAR(camera.GetTransitionTimer().elapsed, dt, 1e-9);
}

TEST_F(UserCameraTest, VerticalCatchUpIsDampedWhileTheSameFishIsFollowed)
{
    // The fish is above and far ahead: the camera's place relative to it is pulled in to 900 units.
    const Matrix4 fish = PlacedAt(Vector3(0, -200, 1000));
    // A distinct object with equal values. Damping applies only when Follow gets the same matrix
    // object as on its previous call.
    const Matrix4 sameFishElsewhere = fish;
    UserCamera other;
    SetUp(other);
    Step();
    camera.Follow(fish, 150, false);
    other.Follow(fish, 150, false);
    EXPECT_NEAR(camera.GetVelocity().Length(), 0, 1e-4f); // where it is is where it wants to be
    const float dt = Step();
    camera.Follow(fish, 150, false);
    other.Follow(sameFishElsewhere, 150, false);
    // desired = fish + 0.9 (0, -100, -1000) = (0, -290, 100)
    ExpectNear(other.GetVelocity(), Vector3(0, 10, 100) * dt, 1e-3f);
    // The eye at (0, -300, 0) is (0, 10, 100) short of the desired place. Because camera saw the
    // same matrix object again, its vertical part 10 is cut to 1 while z keeps 100, whereas other
    // gets the full 10.
    ExpectNear(camera.GetVelocity(), Vector3(0, 1, 100) * dt, 1e-3f);
}

TEST_F(UserCameraTest, VelocityIsCappedAtTwiceTheRemainingDistance)
{
    const Matrix4 fish = PlacedAt(Vector3(0, -300, 1000));
    for (int i = 0; i < 20; ++i) {
        Step();
        camera.Follow(fish, 150, false);
    }
    // After 20 steps chasing a fish 1000 units ahead, the camera is still moving.
    ASSERT_GT(camera.GetVelocity().Length(), 1);
    // A zoom makes the camera keep its new place: nothing is left to catch up, so it stops.
    camera.SetRadius(camera.GetRadius() - 1);
    const Vector3 stopped = camera.GetPosition();
    Step();
    camera.Follow(fish, 150, false);
    EXPECT_LT(camera.GetVelocity().Length(), 0.01f);
    ExpectNear(camera.GetPosition(), stopped, 1e-3f);
}

TEST_F(UserCameraTest, UserInputRetakesThePlaceNearTheFishAndPausesTheDrift)
{
    const Matrix4 fish = PlacedAt(Vector3(0, -300, 400));
    camera.ResetMotion();
    EXPECT_TRUE(camera.IsDrifting());
    time.Step(2);
    // Right and left together zoom, as in the button table, so the later drag of 20 shortens the
    // radius from 100 to 90.
    camera.HandleInput(MK_RBUTTON | MK_LBUTTON, At(0, 0));
    time.Step(0.02);
    ASSERT_TRUE(camera.HandleInput(MK_RBUTTON | MK_LBUTTON, At(0, 20))); // radius 100 -> 90: eye at z = 10
    const float dt = Step();
    camera.Follow(fish, 150, false);
    // The relative place is eye minus fish: the eye at z = 10 and the fish at z = 400 give z =
    // -390.
    ExpectNear(camera.GetRelative().Row(3), Vector3(0, 0, -390), 1e-3f);
    EXPECT_FALSE(camera.IsDrifting());
    // Input stops the drift and restarts its 15 s pause, so after one Follow only dt has elapsed.
    EXPECT_EQ(camera.GetDriftTimer().limit, 15);
    EXPECT_NEAR(camera.GetDriftTimer().elapsed, dt, 1e-9);

    // Without input the relative place is kept, wherever the camera is put.
    camera.SetPosition(0, -300, -500);
    Step();
    camera.Follow(fish, 150, false);
    ExpectNear(camera.GetRelative().Row(3), Vector3(0, 0, -390), 1e-3f);
}

TEST_F(UserCameraTest, DriftStartsAfterTheFifteenSecondPauseOrAtOnceOnSnap)
{
    const Matrix4 fish = PlacedAt(Vector3(0, -300, 400));
    double run = 0;
    // 320 steps of about 0.05 s cover roughly 16 s, enough to pass the 15 s pause.
    for (int i = 0; i < 320; ++i) {
        run += Step();
        camera.Follow(fish, 150, false);
        ASSERT_EQ(camera.IsDrifting(), run >= 15) << "at " << run << " s";
    }
    // Once expired, the drift timer stays at its limit of 15.
    EXPECT_EQ(camera.GetDriftTimer().elapsed, 15);

    UserCamera snapped;
    SetUp(snapped);
    Step();
    // Passing true as the last argument starts the drift at once, with the pause already expired.
    snapped.Follow(fish, 150, true);
    EXPECT_TRUE(snapped.IsDrifting());
    EXPECT_TRUE(snapped.GetDriftTimer().Expired());
}

TEST_F(UserCameraTest, DriftKeepsTheCameraBetweenOneAndThreeFollowDistances)
{
    const float a = 150;
    const struct {
        const char* name;
        Vector3 offset;
        float minLength, maxLength;
    } cases[] = {
        {"too close", Vector3(0, 0, -50), a, a},
        {"too far", Vector3(0, 300, -1000), 3 * a, 3 * a},
        {"in between", Vector3(200, 0, -200), a, 3 * a},
    };
    for (const auto& c : cases) {
        // Four clock steps before each case give Drift elapsed time to act on.
        for (int i = 0; i < 4; ++i)
            Step();
        Matrix4 relative;
        // Each relative placement looks from its offset back at the origin, where the fish is.
        relative.SetOrientation(Vector3(0, 0, 0) - c.offset, Vector3(0, 1, 0), false);
        relative.SetRow(3, c.offset);
        camera.Drift(relative, a);
        EXPECT_GE(relative.Row(3).Length(), c.minLength - 1e-3f) << c.name;
        EXPECT_LE(relative.Row(3).Length(), c.maxLength + 1e-3f) << c.name;
        tmtest::ExpectOrthonormal(relative);
    }

    // Looking steeply, the drift only turns about the vertical.
    Matrix4 steep;
    steep.SetOrientation(Vector3(0, -1, 0.5f), Vector3(0, 1, 0), false);
    steep.SetRow(3, Vector3(0, 200, -100));
    // An unchanged vertical component of the forward vector shows the drift only yawed the view.
    const float forwardY = steep.Row(2).y;
    camera.Drift(steep, a);
    EXPECT_NEAR(steep.Row(2).y, forwardY, 1e-5f);
}

TEST_F(UserCameraTest, IdleKeepsBelowTheCeilingAndAboveTheSand)
{
    const struct {
        const char* name;
        float y;
        std::optional<float> ground;
        float pull; // y moves by dt x pull; NaN: set to ground + 5
    } cases[] = {
        {"above the ceiling sinks towards it", -50, std::nullopt, -50},
        {"far above the ceiling", 100, -1200.0f, -200},
        {"between ceiling and sand stays", -300, -1200.0f, 0},
        {"no ground: any depth is fine", -5000, std::nullopt, 0},
        {"near the sand rises to 20 above it", -1190, -1200.0f, 10},
        {"below the sand jumps to 5 above it", -1300, -1200.0f, NAN},
        {"a ground higher than the ceiling: the ceiling wins", -60, -50.0f, -40},
    };
    for (const auto& c : cases) {
        std::optional<FlatGround> ground;
        if (c.ground)
            ground.emplace(*c.ground);
        // A null ground means no sand limit, so only the ceiling applies.
        camera.SetGround(ground ? &*ground : nullptr);
        camera.SetPosition(0, c.y, 0);
        const float dt = Step();
        camera.Idle();
        // The pull equals limit minus y, with the ceiling at -100 and the sand limit 20 above the
        // ground. For example, y = -50 gives -100 - (-50) = -50, and y = -1190 over sand at -1200
        // gives -1180 - (-1190) = 10.
        const float expected = std::isnan(c.pull) ? *c.ground + 5 : c.y + dt * c.pull;
        EXPECT_NEAR(camera.GetPosition().y, expected, 1e-3f) << c.name;
        EXPECT_TRUE(camera.IsDirty());
    }
    // Clears the ground so the camera holds no pointer to a FlatGround that has left scope.
    camera.SetGround(nullptr);
}

TEST_F(UserCameraTest, IdleApproachesTheLimitsWithoutCrossingThem)
{
    const FlatGround sand(-1200);
    camera.SetGround(&sand);
    const struct {
        float start;
        float limit;
    } cases[] = {{-50, -100}, {-1190, -1180}};
    for (const auto& c : cases) {
        camera.SetPosition(0, c.start, 0);
        float last = c.start;
        for (int i = 0; i < 400; ++i) {
            Step();
            camera.Idle();
            const float y = camera.GetPosition().y;
            // Each step must move closer to the limit, never away from it.
            ASSERT_LE(std::fabs(y - c.limit), std::fabs(last - c.limit)) << c.start << " step " << i;
            // The camera must stay on its starting side of the limit throughout, ending within
            // 0.01 of it after about 20 s.
            ASSERT_EQ(y > c.limit, c.start > c.limit) << c.start << " step " << i;
            last = y;
        }
        EXPECT_NEAR(last, c.limit, 1e-2f) << c.start;
    }
    camera.SetGround(nullptr);
}

TEST_F(UserCameraTest, WatchingTheSchoolGlidesToItsHeightAndLevelsTheView)
{
    const struct {
        const char* name;
        float y, target;
        Vector3 forward;
        bool pulled, levelled;
    } cases[] = {
        {"far above the school, looking down", -300, -500, Vector3(0, -0.5f, 0.8660254f), true, true},
        {"within ten units, looking level", -495, -500, Vector3(0, 0.005f, 0.99998f), false, false},
    };
    for (const auto& c : cases) {
        UserCamera user;
        user.LookAt(Vector3(0, c.y, 0), c.forward * 100 + Vector3(0, c.y, 0), Vector3(0, 1, 0));
        const float dt = Step();
        user.WatchSchool(c.target);
        // Expected y adds the same noise wobble the camera applies. Only when the camera is more
        // than ten units from the target does it also add dt times the remaining gap, which is
        // -200 in the first case.
        float y = c.y + NoiseValue(7, 1.0f) * dt * 5;
        if (c.pulled)
            y += dt * (c.target - y);
        EXPECT_NEAR(user.GetPosition().y, y, 1e-3f) << c.name;
        // Levelling scales the forward vector's vertical part by 1 - dt. The near-level case keeps
        // it as it is.
        const Vector3 levelled = Vector3(c.forward.x, c.forward.y * (c.levelled ? 1 - dt : 1), c.forward.z);
        EXPECT_NEAR(tmtest::Elevation(user.GetForward()), tmtest::Elevation(levelled), 1e-5f) << c.name;
        EXPECT_EQ(user.GetTransitionTimer().limit, 10);
    }
    camera.StartTransition(5);
    camera.WatchSchool(-300);
    // After WatchSchool the timer reads 5 elapsed with a limit of 10.
    EXPECT_EQ(camera.GetTransitionTimer().elapsed, 5);
    EXPECT_EQ(camera.GetTransitionTimer().limit, 10);
}

TEST_F(UserCameraTest, FrustumFollowsThePlacementAndTheProjectionOnUpdate)
{
    // A 10-unit box stands in for the fish. The box to the side, at x = 600 and 500 ahead, lies
    // outside the default view.
    const BoxShape fishBox(10, 10, 10);
    const Matrix4 ahead = PlacedAt(Vector3(0, -300, 500));
    const Matrix4 aside = PlacedAt(Vector3(600, -300, 500));
    auto sees = [&](const Matrix4& where, const CollisionObject& frustum) {
        return CollisionObject(&fishBox, &where).Intersects(frustum, nullptr);
    };
    // Passing true recomputes the frustum corners, while false returns the frustum as it stands.
    const CollisionObject& frustum = camera.GetFrustum(true);
    EXPECT_TRUE(sees(ahead, frustum));
    EXPECT_FALSE(sees(aside, frustum));

    // Turned round, the camera no longer sees what was ahead, without any update.
    camera.LookTowards(Vector3(0, -300, -100));
    // Turning changes which way the frustum faces even without a recompute.
    EXPECT_FALSE(sees(ahead, camera.GetFrustum(false)));
    camera.LookTowards(Vector3(0, -300, 100));

    // A wider screen shows the fish to the side once the corners are recomputed.
    camera.SetAspect(4);
    EXPECT_FALSE(sees(aside, camera.GetFrustum(false)));
    // An aspect change takes effect only when the corners are recomputed.
    EXPECT_TRUE(sees(aside, camera.GetFrustum(true)));
}

} // namespace user_camera_test
} // namespace
