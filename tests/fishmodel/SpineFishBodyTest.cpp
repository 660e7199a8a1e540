// The spine body: the skeleton's settings from the attribute block, strokes, glides and speeds
// handed to the spine, following a path, holding, copies, and steering by its own heading.

#include "fishmodel/SpineFishBody.h"
#include "fishmodel/PathPlayer.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/BodyAttributes.h"
#include "tests/fishmodel/FishFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <crtrand.h>

namespace tmtest {
namespace {

class SpineFishBodyTest : public ::testing::Test {
protected:
    SpineFishBodyTest()
        : m_body(FrameChain(SpineLinks(6, 6.0f, 4.0f))), m_attributes(SwimmingAttributes(0.4f))
    {
        srand(2);
        m_body.SetAttributes(m_attributes.get());
    }
    Skeleton& Spine() { return m_body.GetSkeleton(); }

    SceneTime m_time;
    SpineFishBody m_body;
    std::unique_ptr<FishAttributes> m_attributes;
};

TEST_F(SpineFishBodyTest, TheAttributeBlockSetsUpTheSkeleton)
{
    FishAttributes attributes;
    const struct {
        size_t offset;
        float value;
    } values[]
        = {{4, 0.3f}, {12, 0.25f}, {16, 2.0f}, {20, 6.0f}, {64, 0.4f}, {88, 0.5f}, {112, 0.7f}, {136, 1.5f}};
    for (const auto& v : values)
        SetBlockFloat(attributes, v.offset, v.value);
    SetBlockByte(attributes, 24, 1);
    m_body.SetAttributes(&attributes);
    Skeleton& spine = Spine();
    EXPECT_FLOAT_EQ(m_body.GetPitchLimit(), 0.51f);
    EXPECT_FLOAT_EQ(spine.NormalSpeed(), 0.3f);
    EXPECT_FLOAT_EQ(spine.WaveSize(), 0.25f);
    EXPECT_FLOAT_EQ(spine.Frequency(), 2.0f);
    EXPECT_FLOAT_EQ(spine.Wave().frequency, 2.0f);
    EXPECT_FLOAT_EQ(spine.Elasticity(), 6.0f);
    EXPECT_TRUE(spine.VerticalWave());
    EXPECT_FLOAT_EQ(spine.Drag(), 0.4f);
    EXPECT_FLOAT_EQ(spine.StrokeRate(), 0.7f);
    EXPECT_FLOAT_EQ(spine.Wave().scale, 1.5f);
    // The stiffness follows the new elasticity and frequency.
    EXPECT_FLOAT_EQ(spine.Bones()[0].stiffness, 6.0f * std::sqrt(2.0f) * std::sqrt(spine.Length()) * 2);

    // A negative wave size and a negative frequency are not taken.
    SetBlockFloat(attributes, 12, -1.0f);
    SetBlockFloat(attributes, 16, -1.0f);
    m_body.SetAttributes(&attributes);
    EXPECT_FLOAT_EQ(spine.WaveSize(), 0.25f);
    EXPECT_FLOAT_EQ(spine.Frequency(), 2.0f);
}

TEST_F(SpineFishBodyTest, PlacementGoesThroughTheSkeletonAndItIsThePoseSource)
{
    Matrix4 place;
    place.SetOrientation(Vector3(1, 0, 0), Vector3(0, 1, 0), true);
    place.SetRow(3, Vector3(50, 10, 0));
    m_body.SetMatrix(place);
    Matrix4 m;
    m_body.GetMatrix(m);
    ExpectNear(m.Row(3), Vector3(50, 10, 0), 1e-4f);
    ExpectNear(m.Row(2), Vector3(1, 0, 0), 1e-5f);
    ExpectNear(*m_body.GetVelocity(), Vector3(0.4f, 0, 0));
    ExpectNear(m_body.GetPosition(), Vector3(50, 10, 0) / Spine().Length());
    // The head sits a head ratio of the length in front of the root.
    ExpectNear(Spine().Bones()[0].world.Row(3), Vector3(56, 10, 0), 1e-4f);

    RefPtr<AnimationSource> node;
    m_body.GetNode(node);
    EXPECT_EQ(node.operator->(), static_cast<AnimationSource*>(&Spine()));
    EXPECT_FLOAT_EQ(m_body.GetHeadRatio(), Spine().HeadRatio());

    m_body.AddVelocity(Vector3(0, 2, 0));
    ExpectNear(Spine().Bones()[0].world.Row(3), Vector3(56, 13, 0), 1e-4f);
    ExpectNear(Spine().Bones()[1].world.Row(3), Vector3(52, 12, 0), 1e-4f);
}

TEST_F(SpineFishBodyTest, StrokesGlidesAndSpeedsGoToTheSpine)
{
    m_body.SetMatrix(Matrix4());
    m_time.Step(1.0 / 30);
    const float dt = SceneTime::Dt();

    // A glide from rest sets the velocity along the spine by the step's share of the glide.
    *const_cast<Vector3*>(m_body.GetVelocity()) = Vector3(0, 0, 0);
    m_body.SetGlide(1.0f, 0.5f, false);
    ExpectNear(*m_body.GetVelocity(), Vector3(0, 0, dt / 0.5f), 1e-6f);
    EXPECT_GT(Spine().Wave().thrust, 0);
    // A glide of no length reaches its speed at once.
    m_body.SetGlide(0.8f, 0.0f, false);
    EXPECT_NEAR(m_body.GetVelocity()->Length(), 0.8f, 1e-6f);

    // The speed asked for when it already is the speed: nothing changes.
    m_body.SetSpeed(0.8f);
    EXPECT_NEAR(m_body.GetVelocity()->Length(), 0.8f, 1e-6f);
    m_body.SetSpeed(0.3f);
    EXPECT_NEAR(m_body.GetVelocity()->Length(), 0.3f, 1e-6f);

    // A species that doubles its strokes: 0.8 s becomes 1.6 s, 1.5 s becomes 2 s (the spine's cap).
    SetBlockByte(*m_attributes, 140, 1);
    EXPECT_TRUE(Spine().YawTimer().Expired());
    m_body.StartStroke(8.0f, 0.8f, true);
    EXPECT_FLOAT_EQ(Spine().YawTimer().limit, 1.6f);
    m_body.StartStroke(8.0f, 1.5f, true);
    EXPECT_FLOAT_EQ(Spine().YawTimer().limit, 2.0f);

    // Pitch: refused when it would steepen a spine already past the limit.
    m_body.Pitch(-1.0f, 0.5f, false);
    EXPECT_FLOAT_EQ(Spine().PitchTimer().limit, 0.5f);
}

TEST_F(SpineFishBodyTest, APathStandingStillAsksForTheTopGlideAndLeavingItRestartsSwimming)
{
    m_body.SetMatrix(Matrix4());
    RefPtr<PathPlayer> path(new PathPlayer);
    PoseKey pose;
    pose.position = Vector3(0, 0, 0);
    path->Track().SetKey(0, pose);
    path->Track().SetKey(5, pose);
    m_body.SetPath(path);
    m_time.Step(1.0 / 30);
    m_body.UpdateAnimation();
    // Standing still counts as 0.8 lengths a step, 1.6 half lengths a second: held to 1.5.
    EXPECT_FLOAT_EQ(Spine().Wave().thrust, 1.5f * 1.0f * 30);

    m_body.SetPath(RefPtr<MotionPath>());
    EXPECT_FALSE(m_body.HasPath());
    EXPECT_NEAR(Spine().ForwardSpeed(), Spine().NormalSpeed(), 1e-5f);
    ExpectNear(*m_body.GetVelocity(), Spine().SpineAxis() * Spine().ForwardSpeed(), 1e-6f);
}

TEST_F(SpineFishBodyTest, AFishOnAPathTurnsTowardsItsDirectionAndKeepsItsHeadOnIt)
{
    m_body.SetMatrix(Matrix4());
    RefPtr<PathPlayer> path(new PathPlayer);
    PoseKey start, end;
    end.position = Vector3(60, 0, 0);
    path->Track().SetKey(0, start);
    path->Track().SetKey(3, end);
    m_body.SetPath(path);
    float turned = 0, off = 0;
    for (int i = 0; i < 60; ++i) {
        m_time.Step(1.0 / 30);
        m_body.UpdateAnimation();
        Matrix4 m;
        m_body.GetMatrix(m);
        // Placed on the path, then one step of the spine's own swimming.
        off = std::max(off, Vector3(m.Row(3) - path->Update()->position).Length());
        turned = m._31;
    }
    EXPECT_LT(off, 0.2f * Spine().Length());
    EXPECT_GT(turned, 0.5f); // heading round towards +x
    EXPECT_TRUE(std::isfinite(Spine().Bones()[5].world._41));
}

// The spine body decides its strokes by its own heading: a fish facing -z and steered straight on
// keeps its heading instead of turning round as if its goal lay behind it.
TEST_F(SpineFishBodyTest, SteeringIsDecidedByTheSpinesOwnHeading)
{
    Matrix4 back;
    back.SetOrientation(Vector3(0, 0, -1), Vector3(0, 1, 0), true);
    m_body.SetMatrix(back);
    for (int i = 0; i < 150; ++i) {
        m_time.Step(1.0 / 30);
        m_body.Steer(Vector3(0, 0, -1), -1);
        m_body.UpdateAnimation();
    }
    EXPECT_LT(Spine().SpineAxis().z, -0.9f);
    Matrix4 m;
    m_body.GetMatrix(m);
    EXPECT_LT(m._43, -0.5f * Spine().Length());
}

TEST_F(SpineFishBodyTest, AHeldFishKeepsItsPlaceAndACloneHasASpineOfItsOwn)
{
    Matrix4 place;
    place.SetRow(3, Vector3(5, 5, 5));
    m_body.SetMatrix(place);
    m_body.SetMode(true);
    EXPECT_TRUE(Spine().Driven());
    for (int i = 0; i < 20; ++i) {
        m_time.Step(1.0 / 30);
        m_body.SetGlide(1.0f, 0.5f, false);
        m_body.UpdateAnimation();
    }
    Matrix4 m;
    m_body.GetMatrix(m);
    ExpectNear(m.Row(3), Vector3(5, 5, 5), 1e-4f);
    m_body.SetMode(false);

    std::unique_ptr<RigidFishBody> clone(m_body.Clone());
    auto* spine = dynamic_cast<SpineFishBody*>(clone.get());
    ASSERT_NE(spine, nullptr);
    EXPECT_NE(&spine->GetSkeleton(), &Spine());
    EXPECT_EQ(spine->GetSkeleton().Names().operator->(), Spine().Names().operator->());
    EXPECT_EQ(spine->GetAttributes(), m_attributes.get());
    RefPtr<AnimationSource> node;
    clone->GetNode(node);
    EXPECT_EQ(node.operator->(), static_cast<AnimationSource*>(&spine->GetSkeleton()));
}

} // namespace
} // namespace tmtest
