// The rigid motion body: its size from the model's frames, strokes, glides and steering, the
// speed windows of the swim cycle, paths, copies, and the model offset of species 2300.

#include "fishmodel/RigidFishBody.h"
#include "fishmodel/CountSpineFrames.h"
#include "fishmodel/ModelAnimator.h"
#include "fishmodel/PathPlayer.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/BodyAttributes.h"
#include "tests/fishmodel/FishFrames.h"
#include "tests/fishmodel/SpeciesModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tmtest {
namespace {

// The body with its decision step and steering state in reach.
class OpenBody : public RigidFishBody {
public:
    using RigidFishBody::Decide;
    using RigidFishBody::m_steering;
    using RigidFishBody::m_velocity;
    using RigidFishBody::RigidFishBody;
};

StrongHandle<SceneFrame> ThreeFrames()
{
    // Frame origins at z = 10, 2 and -6 (and the root at 0): 16 units long.
    return FrameChain({{"S01", Vector3(0, 0, 10)}, {"S02", Vector3(0, 0, -8)}, {"S03", Vector3(0, 0, -8)}});
}

TEST(RigidFishBodyTest, TheSizeIsTheLongestExtentOfTheFrameOrigins)
{
    const struct {
        std::vector<ChainLink> links;
        float size;
    } cases[] = {
        {{{"S01", Vector3(0, 0, 10)}, {"S02", Vector3(0, 0, -8)}, {"S03", Vector3(0, 0, -8)}}, 16},
        {{{"A", Vector3(4, 0, 0)}, {"B", Vector3(0, 4, 2)}}, 4}, // x and y tie: x
        {{{"A", Vector3(0, 3, 0)}, {"B", Vector3(0, 0, -5)}}, 5},
        // Every origin on one point: no size to divide by, one unit instead.
        {{{"A", Vector3(0, 0, 0)}}, 1},
        {{}, 1},
    };
    for (const auto& c : cases) {
        RigidFishBody body(FrameChain(c.links));
        EXPECT_FLOAT_EQ(body.Node().size, c.size);
    }
    RigidFishBody noModel((StrongHandle<SceneFrame>()));
    EXPECT_FLOAT_EQ(noModel.Node().size, 1);
}

TEST(RigidFishBodyTest, AStrokeActsFullyInItsMiddleAndFadesAtItsEnds)
{
    const struct {
        float progress, envelope;
    } cases[] = {{0, 0}, {1, 0}, {0.15f, 0.25f}, {0.3f, 1}, {0.5f, 1}, {0.7f, 1}, {0.85f, 0.25f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MotionNode::Envelope(c.progress), c.envelope, 1e-5f) << c.progress;
}

TEST(RigidFishBodyTest, AGoalBehindStartsAFullSideStrokeAndAGoalAboveAPitch)
{
    SceneTime time;
    const struct {
        Vector3 steering;
        float side; // expected sign of the yaw strength
    } cases[]
        = {{{0, 0, -2}, 1}, {{0.00005f, 0, -2}, 1}, {{-0.001f, 0, -2}, -1}, {{1, 0, 1}, 1}, {{-1, 0, 1}, -1}};
    for (const auto& c : cases) {
        OpenBody body(ThreeFrames());
        body.m_steering = c.steering;
        body.Decide();
        const MotionNode& node = body.Node();
        const Vector3 h = c.steering / c.steering.Length();
        const float angle = std::acos(0.999f * h.z);
        EXPECT_NEAR(node.yawStrength, c.side * angle * 0.2f * 1.5f, 1e-5f);
        EXPECT_NEAR(node.yawDuration, (1 + std::max(0.0f, 1 - c.steering.Length())) * 0.5f, 1e-6f);
    }
    OpenBody body(ThreeFrames());
    body.m_steering = Vector3(0, 0.5f, 0);
    body.Decide();
    EXPECT_EQ(body.Node().yawDuration, 0); // no sideways part: no yaw stroke
    EXPECT_NEAR(body.Node().pitchStrength, -0.1f * 0.5f * 1.5f, 1e-6f);
    EXPECT_NEAR(body.Node().pitchDuration, 0.7f, 1e-6f);
}

TEST(RigidFishBodyTest, StrokesRunToTheirEndAndPitchStaysWithinTheLimit)
{
    SceneTime time;
    RigidFishBody body(ThreeFrames());
    body.StartStroke(1.0f, 1.0f, false);
    body.StartStroke(5.0f, 2.0f, false); // a stroke is running: ignored
    EXPECT_FLOAT_EQ(body.Node().yawStrength, 1.5f);
    body.StartStroke(5.0f, 2.0f, true); // forced
    EXPECT_FLOAT_EQ(body.Node().yawStrength, 7.5f);
    EXPECT_EQ(body.Node().yawDuration, 2.0);

    // Already steeper upwards than the limit: a stroke that steepens is refused, one that levels
    // is taken.
    Matrix4 steep;
    steep.SetOrientation(Vector3(0, 0.8f, 0.6f), Vector3(0, 1, 0), true);
    body.SetMatrixQuiet(steep);
    body.Pitch(-0.5f, 1.0f, false);
    EXPECT_EQ(body.Node().pitchDuration, 0);
    body.Pitch(0.5f, 1.0f, false);
    EXPECT_EQ(body.Node().pitchDuration, 1.0);
    EXPECT_FLOAT_EQ(body.Node().pitchStrength, 0.75f);
}

TEST(RigidFishBodyTest, AGlideRampsTheSpeedAndARunningRampKeepsItsTarget)
{
    SceneTime time;
    RigidFishBody body(ThreeFrames());
    body.SetGlide(2.0f, 0.5f, false);
    body.SetGlide(9.0f, 0.5f, false); // ignored: the ramp runs
    SpeedRamp& ramp = body.Node().speedRamp;
    EXPECT_EQ(ramp.target, 2.0f);
    for (int i = 0; i < 30 && ramp.Running(); ++i) {
        time.Step(0.05);
        ramp.Step(SceneTime::Dt());
    }
    EXPECT_FALSE(ramp.Running());
    EXPECT_FLOAT_EQ(ramp.value, 2.0f);
    body.SetGlide(-3.0f, 0.1f, false); // accepted now; the speed never goes below 0
    ramp.Step(0.1f);
    EXPECT_EQ(ramp.value, 0.0f);
}

TEST(RigidFishBodyTest, SteeringKeepsWithinThePitchLimitAndTheSpeedLimit)
{
    SceneTime time;
    auto attributes = SwimmingAttributes(0.2f);
    RigidFishBody body(ThreeFrames());
    body.SetAttributes(attributes.get());

    // Straight up: no horizontal direction to keep, so the fish goes sideways slowly.
    body.Steer(Vector3(0, 5, 0), 1);
    ExpectNear(*body.GetVelocity(), Vector3(0.1f, 0, 0), 1e-6f);

    // The limit is the larger of the speed asked for and five normal speeds.
    const struct {
        float speed, limit;
    } cases[] = {{10, 10}, {0.5f, 1.0f}, {-1, 1.0f}};
    for (const auto& c : cases) {
        RigidFishBody fast(ThreeFrames());
        fast.SetAttributes(attributes.get());
        for (int i = 0; i < 5; ++i)
            fast.Steer(Vector3(0, 0, 1000), c.speed);
        EXPECT_NEAR(fast.GetVelocity()->Length(), c.limit, 1e-4f) << c.speed;
    }

    // A climb is held to 0.6 of the horizontal speed.
    RigidFishBody climber(ThreeFrames());
    climber.SetAttributes(attributes.get());
    climber.Steer(Vector3(0, 30, 30), 10);
    const Vector3 v = *climber.GetVelocity();
    EXPECT_NEAR(v.y / std::sqrt(v.x * v.x + v.z * v.z), 0.6f, 1e-5f);
}

TEST(RigidFishBodyTest, AFishSteeredToOneSideTurnsAndSwimsThere)
{
    SceneTime time;
    auto attributes = SwimmingAttributes(0.4f);
    RigidFishBody body(ThreeFrames());
    body.SetAttributes(attributes.get());
    body.SetMatrix(Matrix4());
    ExpectNear(*body.GetVelocity(), Vector3(0, 0, 0.4f));
    for (int i = 0; i < 300; ++i) {
        time.Step(1.0 / 30);
        body.Steer(Vector3(2, 0, 0), -1);
        body.UpdateAnimation();
    }
    Matrix4 m;
    body.GetMatrix(m);
    EXPECT_GT(m._31, 0.8f); // heading along +x
    EXPECT_GT(m._41, 16.0f); // more than a body length that way
    ExpectNear(body.GetPosition(), m.Row(3) / 16.0f, 1e-4f);
    ExpectOrthonormal(m);
}

TEST(RigidFishBodyTest, ADrivenBodyStandsAndAPathOnlyMovesTheTransform)
{
    SceneTime time;
    auto attributes = SwimmingAttributes(0.4f);
    RigidFishBody body(ThreeFrames());
    body.SetAttributes(attributes.get());
    body.SetMatrix(Matrix4());
    body.SetMode(true);
    for (int i = 0; i < 10; ++i) {
        time.Step(1.0 / 30);
        body.UpdateAnimation();
    }
    Matrix4 m;
    body.GetMatrix(m);
    ExpectNear(m.Row(3), Vector3(0, 0, 0), 0);
    body.SetMode(false);

    RefPtr<PathPlayer> path(new PathPlayer);
    PoseKey start, end;
    end.position = Vector3(30, 0, 0);
    path->Track().SetKey(0, start);
    path->Track().SetKey(1, end);
    body.SetPath(path);
    EXPECT_TRUE(body.HasPath());
    const Vector3 position = body.GetPosition();
    const Vector3 velocity = *body.GetVelocity();
    time.Step(0.5);
    body.UpdateAnimation();
    body.GetMatrix(m);
    ExpectNear(m.Row(3), Vector3(15, 0, 0), 1e-3f);
    ExpectNear(body.GetPosition(), position, 0);
    ExpectNear(*body.GetVelocity(), velocity, 0);
    body.SetPath(RefPtr<MotionPath>());
    EXPECT_FALSE(body.HasPath());
}

TEST(RigidFishBodyTest, ValuesThatAreNotFiniteNeverReachTheTransform)
{
    SceneTime time;
    auto attributes = SwimmingAttributes(0.4f);
    RigidFishBody body(ThreeFrames());
    body.SetAttributes(attributes.get());
    body.SetMatrix(Matrix4());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Matrix4 broken;
    broken._41 = nan;
    body.SetMatrix(broken);
    body.SetMatrixQuiet(broken);
    body.AddVelocity(Vector3(inf, 0, 0));
    body.Steer(Vector3(nan, 0, 0), 1);
    body.Steer(Vector3(1, 0, 0), nan);
    body.StartStroke(nan, 1, true);
    body.Pitch(1, inf, false);
    body.SetGlide(nan, 1, false);
    body.SetSpeed(inf);
    body.SetScale(Vector3(1, nan, 1));

    RefPtr<PathPlayer> path(new PathPlayer);
    PoseKey bad;
    bad.position = Vector3(nan, 0, 0);
    path->Track().SetKey(0, bad);
    body.SetPath(path);
    for (int i = 0; i < 5; ++i) {
        time.Step(1.0 / 30);
        body.UpdateAnimation();
    }
    body.SetPath(RefPtr<MotionPath>());
    for (int i = 0; i < 5; ++i) {
        time.Step(1.0 / 30);
        body.UpdateAnimation();
    }
    Matrix4 m;
    body.GetMatrix(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m.m[i / 4][i % 4])) << i;
    EXPECT_TRUE(std::isfinite(body.GetVelocity()->x));
}

TEST(RigidFishBodyTest, EachSpeedWindowFiresOnceOnEnteringAndTheNextIsWaitedFor)
{
    RefPtr<double> phase(new double(0));
    SpeedWindows windows(2.0f, phase);
    EXPECT_TRUE(windows.AddWindow(0.2f, 0.6f, 0.5f)); // 0.1 .. 0.3 of the cycle
    EXPECT_TRUE(windows.AddWindow(1.0f, 1.4f, 1.0f)); // 0.5 .. 0.7
    const struct {
        double phase;
        bool fires;
    } steps[] = {{0.05, false}, {0.15, true}, {0.2, false}, {0.4, false}, {0.55, true}, {0.6, false},
        {0.95, false}, {0.12, true}};
    for (const auto& s : steps) {
        *phase = s.phase;
        EXPECT_EQ(windows.Advance(), s.fires) << s.phase;
    }
    // A lone window is its own next one: it fires on every step the phase lies inside it.
    SpeedWindows lone(1.0f, phase);
    lone.AddWindow(0.4f, 0.6f, 0.5f);
    *phase = 0.5;
    EXPECT_TRUE(lone.Advance());
    EXPECT_TRUE(lone.Advance());
    *phase = 0.7;
    EXPECT_FALSE(lone.Advance());
    // A cycle without a usable length takes no windows: their bounds would be NaN and fire always.
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        SpeedWindows none(period, phase);
        EXPECT_FALSE(none.AddWindow(0.2f, 0.6f, 0.5f));
        EXPECT_FALSE(none.Advance());
    }
}

TEST(RigidFishBodyTest, AWindowGlidesTheFishFasterForTheWindowsShareOfTheCycle)
{
    SceneTime time;
    auto attributes = SwimmingAttributes(0.4f);
    RigidFishBody body(ThreeFrames());
    body.SetAttributes(attributes.get());
    RefPtr<double> phase(new double(0.0));
    RefPtr<SpeedWindows> windows(new SpeedWindows(1.0f, phase));
    windows->AddWindow(0.5f, 0.8f, 1.0f);
    body.SetSpeedWindows(windows);
    body.SetMatrix(Matrix4());
    time.Step(1.0 / 30);
    body.UpdateAnimation();
    const float cruising = body.GetVelocity()->Length();
    *phase = 0.6;
    time.Step(1.0 / 30);
    body.UpdateAnimation();
    EXPECT_TRUE(body.Node().speedRamp.Running());
    EXPECT_NEAR(body.Node().speedRamp.target, cruising * 2, 1e-5f);
    EXPECT_NEAR(body.Node().speedRamp.timer.limit, 0.3, 1e-6);
}

TEST(RigidFishBodyTest, ACloneSharesTheModelAndStartsAtRest)
{
    SceneTime time;
    auto attributes = SwimmingAttributes(0.4f);
    RigidFishBody body(ThreeFrames());
    body.SetAttributes(attributes.get());
    body.SetScale(Vector3(2, 2, 2));
    Matrix4 offset;
    offset.SetRow(3, Vector3(0, -7, -3));
    body.SetModelOffset(offset);
    RefPtr<double> phase(new double(0.0));
    body.SetSpeedWindows(RefPtr<SpeedWindows>(new SpeedWindows(1.0f, phase)));
    body.SetMatrix(Matrix4());
    body.StartStroke(1, 1, true);
    RefPtr<PathPlayer> path(new PathPlayer);
    body.SetPath(path);

    std::unique_ptr<RigidFishBody> clone(body.Clone());
    EXPECT_EQ(clone->Node().size, 16.0f);
    ExpectNear(clone->Node().scale, Vector3(2, 2, 2));
    EXPECT_EQ(clone->Node().preTransform.operator->(), body.Node().preTransform.operator->());
    EXPECT_EQ(clone->GetAttributes(), attributes.get());
    ASSERT_TRUE(clone->GetSpeedWindows());
    EXPECT_NE(clone->GetSpeedWindows().operator->(), body.GetSpeedWindows().operator->());
    EXPECT_EQ(clone->GetSpeedWindows()->Phase().operator->(), phase.operator->());
    EXPECT_FALSE(clone->HasPath());
    EXPECT_EQ(clone->Node().yawDuration, 0);
    ExpectNear(*clone->GetVelocity(), Vector3(0, 0, 0), 0);
}

// Species 2300 has three spine frames (a rigid body); it is drawn shifted by (0, -7, -3) in model
// space, while its spine frames play the keyed swim cycle of its animation entry.
TEST(RigidFishBodyTest, Species2300SwimsRigidlyWithItsModelOffset)
{
    SceneTime time;
    SpeciesModel model;
    ASSERT_TRUE(LoadSpecies("KQ2300", model));
    ASSERT_EQ(CountSpineFrames(model.root.Get()), 3);
    ASSERT_TRUE(model.sets && model.sets->Count() > 0);
    RigidFishBody body(model.root);
    Matrix4 offset;
    offset.SetRow(3, Vector3(0, -7, -3));
    body.SetModelOffset(offset);

    ModelAnimator animator(std::move(model.sets));
    animator.SetRootFrame(model.root);
    RefPtr<AnimationSource> node;
    body.GetNode(node);
    animator.SetMotionSet(node);

    Matrix4 place;
    place.SetOrientation(Vector3(1, 0, 0), Vector3(0, 1, 0), true); // nose along +x
    place.SetRow(3, Vector3(100, 50, -20));
    body.SetMatrix(place);
    std::vector<Vector3> tail;
    for (int i = 0; i < 12; ++i) {
        time.Step(0.05);
        animator.Update();
        // The root frame is the body's transform behind the offset: (0, -7, -3) turned with the
        // fish, so -3 along its nose is -3 along x.
        ExpectNear(WorldPosition(*model.root, "Scene_Root"), Vector3(97, 43, -20), 1e-3f);
        tail.push_back(WorldPosition(*model.root, "S03"));
    }
    // The keyed cycle bends the spine: the tail frame does not stand still.
    float spread = 0;
    for (const Vector3& p : tail)
        spread = std::max(spread, Vector3(p - tail[0]).Length());
    EXPECT_GT(spread, 0.1f);
}

} // namespace
} // namespace tmtest
