// The simulated spine: what it builds from a model's frames, the spline it walks, the poses it
// gives the frames, how strokes and the swim wave bend it, and models it must survive.

#include "fishmodel/Skeleton.h"
#include "fishmodel/CountSpineFrames.h"
#include "fishmodel/ModelAnimator.h"
#include "fishmodel/SplineCurve.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/FishFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <crtrand.h>

namespace tmtest {
namespace {

TEST(SplineCurveTest, RunsFromTheFirstPointToTheLastAndStaysThereOutsideItsRange)
{
    SplineCurve curve(5);
    const Vector3 points[5] = {{0, 0, -4}, {1, 0, -2}, {0, 2, 0}, {-1, 0, 2}, {0, 0, 4}};
    for (int i = 0; i < 5; ++i)
        curve.SetPoint(i, points[i]);
    const struct {
        double t;
        Vector3 expected;
    } cases[] = {{0.0, points[0]}, {1.0, points[4]}, {-0.3, points[0]}, {1.7, points[4]}};
    for (const auto& c : cases) {
        const SplineCurve::Point p = curve.Evaluate(c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << "t = " << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << "t = " << c.t;
        EXPECT_NEAR(p.z, c.expected.z, 1e-9) << "t = " << c.t;
    }
    // Between its ends the curve is pulled towards the inner points, not through them.
    EXPECT_GT(curve.Evaluate(0.5).y, 0.5);
    EXPECT_LT(curve.Evaluate(0.5).y, 2.0);
}

TEST(SplineCurveTest, WalksByArcLengthAndGivesUpAtTheEndOfTheCurve)
{
    SplineCurve line(5); // (0, 0, -0.5) to (0, 0, 0.5)
    const double back = line.AdvanceByLength(-0.3, 1.0);
    EXPECT_NEAR(line.Evaluate(back).z, 0.2, 1e-3);
    const double forward = line.AdvanceByLength(0.25, 0.0);
    EXPECT_NEAR(line.Evaluate(forward).z, -0.25, 1e-3);
    // Longer than what is left of the curve: -1, without a look past its end.
    EXPECT_EQ(line.AdvanceByLength(-0.8, 0.5), -1);
    EXPECT_EQ(line.AdvanceByLength(5.0, 0.0), -1);
    EXPECT_EQ(line.AdvanceByLength(-0.1, 0.0), -1);
}

TEST(SkeletonTest, BuildsABoneForEachSpineFrameAndAPoseForEachFrameWithTheRootLast)
{
    std::vector<ChainLink> links = SpineLinks(5, 4.0f, 2.0f);
    // Sub-frames of S02: 'A' and 'B' (one in lower case) are taken, 'D' lies past the missing 'C'.
    links.insert(links.begin() + 2,
        {{"S02A", Vector3(0, 0, -0.5f)}, {"S02b", Vector3(0, 0, -0.5f)}, {"S02D", Vector3(0, 0, -0.5f)}});
    links[5].translation = Vector3(0, 0, -0.5f); // S03 after the sub-frames
    StrongHandle<SceneFrame> root = FrameChain(links);

    EXPECT_EQ(CountSpineFrames(root.Get()), 5);
    Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
    EXPECT_EQ(skeleton.BoneCount(), 5);
    EXPECT_EQ(skeleton.Bones().Count(), 5);
    EXPECT_EQ(skeleton.Count(), 8); // 5 spine frames, 2 sub-frames, the root
    EXPECT_EQ(skeleton.Poses().size(), 8u);
    const char* order[] = {"S01", "S02", "S02A", "S02b", "S03", "S04", "S05", "Scene_Root"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(skeleton.IndexOf(order[i]), i) << order[i];
    EXPECT_EQ(skeleton.IndexOf("S02D"), -1);
    EXPECT_EQ(skeleton.IndexOf("Fin"), -1);
    // The length leaves out the head's own offset: 2 + 0.5 + 0.5 + 0.5 + 2 + 2.
    EXPECT_FLOAT_EQ(skeleton.Length(), 7.5f);
    EXPECT_FLOAT_EQ(skeleton.HeadRatio(), 4.0f / 7.5f);
    EXPECT_FLOAT_EQ(skeleton.SpringScale(), 7.5f * 80);
    EXPECT_EQ(skeleton.Bones()[0].mass, 10000.0f);
    EXPECT_EQ(skeleton.Bones()[1].mass, 1.0f);
    // The stiffness falls by 5 % a bone from the head.
    EXPECT_NEAR(skeleton.Bones()[1].stiffness / skeleton.Bones()[0].stiffness, 0.95f, 1e-5f);
}

TEST(SkeletonTest, SpineFramesAreCountedUpToTheFirstGapAndAtMostTwenty)
{
    const struct {
        std::vector<int> numbers;
        int expected;
    } cases[] = {{{1, 2, 3}, 3}, {{1, 2, 3, 4}, 4}, {{1, 2, 4}, 2}, {{2, 3}, 0}, {{}, 0}};
    for (const auto& c : cases) {
        std::vector<ChainLink> links;
        for (int n : c.numbers) {
            char name[16];
            std::snprintf(name, sizeof name, "S%02d", n);
            links.push_back({name, Vector3(0, 0, -1)});
        }
        StrongHandle<SceneFrame> root = FrameChain(links);
        EXPECT_EQ(CountSpineFrames(root.Get()), c.expected);
    }
    StrongHandle<SceneFrame> long_ = FrameChain(SpineLinks(24, 1, 1));
    EXPECT_EQ(CountSpineFrames(long_.Get()), 20);
    EXPECT_EQ(CountSpineFrames(nullptr), 0);
}

// A spine at rest, posed through the animator: every frame lands where the model put it.
TEST(SkeletonTest, APoseAtRestPutsEveryFrameBackOnItsOrigin)
{
    SceneTime time;
    std::vector<ChainLink> links = SpineLinks(6, 5.0f, 3.0f);
    links.insert(links.begin() + 3, {"S03a", Vector3(0, 0, -1.0f)});
    links[4].translation = Vector3(0, 0, -2.0f);
    StrongHandle<SceneFrame> root = FrameChain(links);
    std::vector<Vector3> rest;
    for (const ChainLink& link : links)
        rest.push_back(WorldPosition(*root, link.name.c_str()));

    RefPtr<Skeleton> skeleton(new Skeleton(root.Get(), Vector3(1, 1, 1)));
    Matrix4 place;
    place.SetRow(3, Vector3(10, -20, 30));
    skeleton->SetMatrix(place);
    skeleton->Wave().active = false;
    ModelAnimator animator(nullptr);
    animator.SetRootFrame(root);
    animator.SetMotionSet(skeleton);
    for (int i = 0; i < 3; ++i) {
        time.Step(1.0 / 30);
        skeleton->Simulate();
        animator.Update();
    }
    for (size_t i = 0; i < links.size(); ++i)
        ExpectNear(WorldPosition(*root, links[i].name.c_str()), rest[i] + Vector3(10, -20, 30), 0.005f);
    ExpectNear(WorldPosition(*root, "Scene_Root"), Vector3(10, -20, 30), 1e-3f);
    Matrix4 rootMatrix;
    skeleton->RootMatrix(rootMatrix);
    ExpectNear(rootMatrix.Row(3), Vector3(10, -20, 30), 1e-3f);
}

// The swim wave sways the spine: the tail swings out from the line of the head far more than the
// bones near the head, and the wave's thrust carries the fish forward.
TEST(SkeletonTest, TheSwimWaveBendsTheTailMoreThanTheHeadAndPushesTheFishForward)
{
    SceneTime time;
    srand(7);
    StrongHandle<SceneFrame> root = FrameChain(SpineLinks(6, 6.0f, 4.0f));
    Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
    skeleton.SetFrequency(1.5f);
    skeleton.SetWaveScale(1.0f);
    skeleton.SetMatrix(Matrix4());
    float sway[6] = {};
    for (int i = 0; i < 150; ++i) {
        time.Step(1.0 / 30);
        if (i % 15 == 0)
            skeleton.SetGlide(1.0f);
        skeleton.Simulate();
        const Vector3 head = skeleton.Bones()[0].world.Row(3);
        const Vector3 axis = skeleton.SpineAxis();
        for (int b = 1; b < 6; ++b) {
            const Vector3 d = skeleton.Bones()[b].world.Row(3) - head;
            sway[b] = std::max(sway[b], Vector3(d - axis * d.Dot(axis)).Length());
        }
        ASSERT_TRUE(std::isfinite(skeleton.Bones()[5].world._41));
    }
    EXPECT_GT(sway[5], 0.05f * skeleton.Length());
    EXPECT_GT(sway[5], 2 * sway[1]);
    EXPECT_GT(skeleton.Bones()[0].world._43, 6.0f + 0.5f * skeleton.Length());
    EXPECT_GT(skeleton.ForwardSpeed(), 0);
}

// A turning stroke pushes the heavy head one way and the light bones behind it the other: the
// tail moves further than the head.
TEST(SkeletonTest, ATurnMovesTheTailMoreThanTheHead)
{
    SceneTime time;
    StrongHandle<SceneFrame> root = FrameChain(SpineLinks(6, 6.0f, 4.0f));
    Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
    skeleton.SetStrokeRate(0.5f);
    skeleton.SetMatrix(Matrix4());
    skeleton.Wave().active = false;
    const Vector3 headRest = skeleton.Bones()[0].world.Row(3), tailRest = skeleton.Bones()[5].world.Row(3);
    time.Step(1.0 / 30);
    ASSERT_TRUE(skeleton.StartStroke(8.0f, 1.0f, true));
    float head = 0, tail = 0;
    for (int i = 0; i < 20; ++i) {
        time.Step(1.0 / 30);
        skeleton.Simulate();
        head = std::max(head, Vector3(skeleton.Bones()[0].world.Row(3) - headRest).Length());
        tail = std::max(tail, Vector3(skeleton.Bones()[5].world.Row(3) - tailRest).Length());
    }
    EXPECT_GT(tail, 0.002f * skeleton.Length());
    EXPECT_GT(tail, 3 * head);
}

TEST(SkeletonTest, AFullStrokeTurnsTheFishAndAWeakOneOnlySetsADecayingTurn)
{
    SceneTime time;
    srand(3);
    StrongHandle<SceneFrame> root = FrameChain(SpineLinks(5, 4.0f, 3.0f));
    Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
    skeleton.SetStrokeRate(0.5f);
    skeleton.SetMatrix(Matrix4());
    skeleton.Wave().active = false;
    time.Step(1.0 / 30);

    // |a / b| = 1.2 is at most 1.3: a weak turn only, falling by 10 dt each step.
    EXPECT_FALSE(skeleton.StartStroke(1.2f, 1.0f, false));
    EXPECT_FLOAT_EQ(skeleton.WeakTurn(), 0.5f * 1.2f * 0.6f);
    const float dt = SceneTime::Dt();
    skeleton.Simulate();
    EXPECT_NEAR(skeleton.WeakTurn(), 0.5f * 1.2f * 0.6f * dt * 10, 1e-6f);
    EXPECT_TRUE(skeleton.YawTimer().Expired());

    // A full stroke to the right turns the spine's axis to +x; a second is refused while it runs.
    EXPECT_TRUE(skeleton.StartStroke(6.0f, 1.0f, false));
    EXPECT_FALSE(skeleton.StartStroke(6.0f, 1.0f, false));
    EXPECT_FLOAT_EQ(skeleton.YawTimer().limit, 1.0f);
    for (int i = 0; i < 40; ++i) {
        time.Step(1.0 / 30);
        skeleton.Simulate();
    }
    EXPECT_GT(skeleton.SpineAxis().x, 0.02f);
    // A forced stroke replaces the running one; a stroke longer than 2 s is cut to 2 s.
    EXPECT_TRUE(skeleton.StartStroke(6.0f, 5.0f, true));
    EXPECT_FLOAT_EQ(skeleton.YawTimer().limit, 2.0f);
    // A stroke of no length is refused instead of dividing by it.
    EXPECT_FALSE(skeleton.StartStroke(6.0f, 0.0f, true));
    EXPECT_TRUE(std::isfinite(skeleton.WeakTurn()));
}

TEST(SkeletonTest, AVerticalWaveSwaysUpAndDownAndHoldsTheBonesSideways)
{
    SceneTime time;
    srand(11);
    StrongHandle<SceneFrame> root = FrameChain(SpineLinks(5, 4.0f, 3.0f));
    Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
    skeleton.SetVerticalWave(true);
    skeleton.SetWaveScale(1.0f);
    skeleton.SetMatrix(Matrix4());
    // A stroke only sets a weak turn with a vertical wave, however strong.
    EXPECT_FALSE(skeleton.StartStroke(40.0f, 0.5f, true));
    float lift = 0, side = 0;
    for (int i = 0; i < 120; ++i) {
        time.Step(1.0 / 30);
        if (i % 20 == 0)
            skeleton.SetGlide(1.0f);
        // Push the tail hard sideways every step: it stays within a quarter of its rest length
        // of its rest place.
        skeleton.Bones()[4].velocity += Vector3(50, 0, 0);
        skeleton.Simulate();
        for (int b = 1; b < 5; ++b) {
            const Bone& bone = skeleton.Bones()[b];
            const Matrix4 target = bone.restLocal * skeleton.Bones()[b - 1].world;
            Matrix4 inverse;
            target.GetInverse(inverse);
            Vector3 local;
            TransformPoint(local, bone.world.Row(3), inverse);
            side = std::max(side, std::fabs(local.x) / bone.restLocal.Row(3).Length());
        }
        lift = std::max(lift, std::fabs(skeleton.Bones()[4].world._42));
    }
    EXPECT_LE(side, 0.25f * 1.05f);
    EXPECT_GT(lift, 0.1f);
}

TEST(SkeletonTest, HeadSpeedGlideAndPitchFollowTheirRules)
{
    SceneTime time;
    StrongHandle<SceneFrame> root = FrameChain(SpineLinks(5, 4.0f, 3.0f));
    Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
    skeleton.SetMatrix(Matrix4());
    time.Step(1.0 / 30);

    // A head at rest stays at rest.
    skeleton.SetHeadSpeed(2.0f);
    ExpectNear(skeleton.Bones()[0].velocity, Vector3(0, 0, 0), 0);
    // A moving head is set along the spine, in body lengths per second.
    skeleton.Bones()[0].velocity = Vector3(1, 0, 0);
    skeleton.SetHeadSpeed(0.5f);
    ExpectNear(skeleton.Bones()[0].velocity, Vector3(0, 0, 0.5f * skeleton.Length()));
    EXPECT_NEAR(skeleton.ForwardSpeed(), 0.5f, 1e-6f);

    // Gaining speed kicks the wave; asking for much less brakes it.
    skeleton.SetGlide(1.0f);
    EXPECT_GT(skeleton.Wave().thrust, 0);
    EXPECT_TRUE(skeleton.Wave().active);
    skeleton.SetGlide(0.0f);
    EXPECT_FLOAT_EQ(skeleton.Wave().amplitudeTarget, 0.1f);
    EXPECT_LT(skeleton.ForwardSpeed(), 0.5f);

    skeleton.Pitch(-1.0f, 0.5f);
    EXPECT_FLOAT_EQ(skeleton.PitchTimer().limit, 0.5f);
    EXPECT_GT(skeleton.PitchStrength(), 0);
    skeleton.Pitch(-1.0f, 0.0f); // no length: refused
    EXPECT_FLOAT_EQ(skeleton.PitchTimer().limit, 0.5f);
}

TEST(SkeletonTest, ACopySharesTheFrameNamesAndSwimsOnItsOwnWave)
{
    srand(5);
    StrongHandle<SceneFrame> root = FrameChain(SpineLinks(5, 4.0f, 3.0f));
    Skeleton original(root.Get(), Vector3(1, 1, 1));
    original.SetElasticity(4.0f);
    original.StartStroke(8.0f, 1.0f, true);
    Skeleton copy(original);
    EXPECT_EQ(copy.Names().operator->(), original.Names().operator->());
    EXPECT_EQ(copy.Elasticity(), 4.0f);
    EXPECT_EQ(copy.Length(), original.Length());
    EXPECT_TRUE(copy.YawTimer().Expired());
    EXPECT_NE(copy.Wave().phase, original.Wave().phase);
}

TEST(SkeletonTest, ScalingStretchesTheSpineAndRefusesAFlatScale)
{
    StrongHandle<SceneFrame> root = FrameChain(SpineLinks(5, 4.0f, 3.0f));
    Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
    skeleton.SetScale(Vector3(2, 2, 3));
    EXPECT_FLOAT_EQ(skeleton.Length(), 36.0f);
    EXPECT_FLOAT_EQ(skeleton.FrameLengths()[1], 9.0f);
    ExpectNear(skeleton.Bones()[1].restLocal.Row(3), Vector3(0, 0, -9));
    skeleton.SetScale(Vector3(1, 0, 1));
    EXPECT_EQ(skeleton.Scale().y, 2.0f);
    skeleton.SetScale(Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(skeleton.Length(), 12.0f);
}

// Models the walk along the curve must survive: sub-frames whose lengths add up past the tail
// (the walk reaches the tail end before the last frame), and spine frames stacked on one point.
TEST(SkeletonTest, AWalkPastTheTailAndAStackedSpineStillGiveFinitePoses)
{
    SceneTime time;
    std::vector<ChainLink> overlong = SpineLinks(5, 2.0f, 1.0f);
    for (char letter : std::string("ABCDEFGH"))
        overlong.push_back({std::string("S05") + letter, Vector3(0, 0, -1.0f)});
    std::vector<ChainLink> stacked = SpineLinks(5, 0.0f, 0.0f);
    for (const auto& links : {overlong, stacked}) {
        StrongHandle<SceneFrame> root = FrameChain(links);
        Skeleton skeleton(root.Get(), Vector3(1, 1, 1));
        EXPECT_GT(skeleton.Length(), 0);
        EXPECT_TRUE(std::isfinite(skeleton.HeadRatio()));
        skeleton.SetMatrix(Matrix4());
        for (int i = 0; i < 10; ++i) {
            time.Step(1.0 / 30);
            skeleton.SetGlide(1.0f);
            skeleton.Simulate();
        }
        for (const PoseKey& pose : skeleton.Poses()) {
            EXPECT_TRUE(std::isfinite(pose.position.x) && std::isfinite(pose.position.z));
            EXPECT_TRUE(std::isfinite(pose.rotation.w));
        }
    }
}

} // namespace
} // namespace tmtest
