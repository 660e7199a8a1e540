// The animation mixer: sampling and blending of tracks into frames (weights, the previous pose,
// exclusive and layered tracks), its timeline events, binding a frame tree, and poses that are not
// finite.

#include "fishmodel/AnimationMixer.h"
#include "fishmodel/MixerFrameBinder.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/FishFrames.h"
#include "tests/fishmodel/KeyedSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tmtest {
namespace {

float Yaw(const Quaternion& q)
{
    return 2 * std::atan2(q.y, q.w);
}

class AnimationMixerTest : public ::testing::Test {
protected:
    AnimationMixerTest() : m_root(FrameChain({{"Fin", Vector3(0, 0, 0)}, {"Jaw", Vector3(0, 0, 0)}}))
    {
        MixerFrameBinder binder(m_mixer);
        m_root->Accept(binder);
    }
    // A track on source, enabled, with the weight and kind given.
    int32_t Track(const RefPtr<AnimationSource>& source, float weight, int32_t kind = kTrackNormal)
    {
        const int32_t track = m_mixer.AddTrack(source);
        TrackDesc desc;
        desc.weight = weight;
        desc.enable = true;
        desc.kind = kind;
        EXPECT_TRUE(m_mixer.SetTrackDesc(track, desc));
        return track;
    }
    PoseKey FramePose(const char* name)
    {
        PoseKey pose;
        pose.FromMatrix(m_root->Find(name, nullptr)->LocalMatrix());
        return pose;
    }

    SceneTime m_time;
    AnimationMixer m_mixer;
    StrongHandle<SceneFrame> m_root;
};

TEST_F(AnimationMixerTest, BindsEveryFrameOfTheTreeInNameOrder)
{
    const std::vector<MixerOutput>& outputs = m_mixer.Outputs();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].frameName, "Fin");
    EXPECT_EQ(outputs[1].frameName, "Jaw");
    EXPECT_EQ(outputs[2].frameName, "Scene_Root");
    // A frame registered again keeps its one output.
    m_mixer.RegisterOutput("Jaw", *m_root);
    EXPECT_EQ(m_mixer.Outputs().size(), 3u);
}

TEST_F(AnimationMixerTest, KeysAreHitExactlyAndBlendedBetweenAsTheTrackPlays)
{
    Track(KeyedSet({{"Fin", {{0, PoseAt({0, 0, 0}, 0)}, {4800, PoseAt({6, 0, 0}, 1.2f)}}}}), 1.0f);
    const struct {
        double step;
        float x, yaw;
    } steps[] = {{0.0, 0, 0}, {0.25, 1.5f, 0.3f}, {0.25, 3, 0.6f}, {0.5, 6, 1.2f}, {0.5, 6, 1.2f}};
    for (const auto& s : steps) {
        m_mixer.Advance(s.step);
        const PoseKey pose = FramePose("Fin");
        EXPECT_NEAR(pose.position.x, s.x, 1e-4f);
        EXPECT_NEAR(Yaw(pose.rotation), s.yaw, 1e-4f);
    }
    // The frames no source animates are left as they were.
    ExpectNear(FramePose("Jaw").position, Vector3(0, 0, 0), 0);
}

TEST_F(AnimationMixerTest, TwoTracksBlendByTheirWeights)
{
    Track(HeldSet("Fin", PoseAt({0, 0, 0}, 0)), 0.25f);
    Track(HeldSet("Fin", PoseAt({4, 0, 0}, 1.2f)), 0.75f);
    m_mixer.Advance(0.1);
    const PoseKey pose = FramePose("Fin");
    EXPECT_NEAR(pose.position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(Yaw(pose.rotation), 0.9f, 1e-4f);
    // A third such track: the frame takes no blended result at all.
    Track(HeldSet("Fin", PoseAt({8, 0, 0})), 1.0f);
    m_mixer.Advance(0.1);
    EXPECT_NEAR(FramePose("Fin").position.x, 3.0f, 1e-5f);
}

TEST_F(AnimationMixerTest, ASingleLightTrackMovesHalfWayFromThePreviousPoseEachFrame)
{
    Track(HeldSet("Fin", PoseAt({8, 0, 0})), 0.5f);
    for (float expected : {4.0f, 6.0f, 7.0f, 7.5f}) {
        m_mixer.Advance(0.01);
        EXPECT_NEAR(FramePose("Fin").position.x, expected, 1e-5f);
    }
}

TEST_F(AnimationMixerTest, TheExclusiveTrackPosesItsFramesUnblendedAndALayerGoesOnTop)
{
    Track(HeldSet("Fin", PoseAt({1, 0, 0})), 1.0f);
    const int32_t exclusive = Track(HeldSet("Fin", PoseAt({5, 0, 0})), 1.0f, kTrackExclusive);
    Track(HeldSet("Fin", PoseAt({9, 0, 0})), 1.0f);
    m_mixer.Advance(0.1);
    EXPECT_NEAR(FramePose("Fin").position.x, 5.0f, 1e-5f);
    EXPECT_EQ(m_mixer.ExclusiveTrack(), exclusive);

    // A second exclusive track is refused and its description left alone.
    const int32_t other = Track(HeldSet("Jaw", PoseAt({0, 0, 0})), 0.3f);
    TrackDesc desc;
    desc.kind = kTrackExclusive;
    desc.weight = 0.9f;
    EXPECT_FALSE(m_mixer.SetTrackDesc(other, desc));
    EXPECT_EQ(m_mixer.GetTrackDesc(other)->weight, 0.3f);
    EXPECT_EQ(m_mixer.GetTrackDesc(other)->kind, kTrackNormal);

    // A layer of weight 0.5 over a plain track: half way to the layer.
    AnimationMixer layered;
    StrongHandle<SceneFrame> root = FrameChain({{"Fin", Vector3(0, 0, 0)}});
    MixerFrameBinder binder(layered);
    root->Accept(binder);
    TrackDesc base, layer;
    base.enable = layer.enable = true;
    layer.kind = kTrackLayered;
    layer.weight = 0.5f;
    layered.SetTrackDesc(layered.AddTrack(HeldSet("Fin", PoseAt({2, 0, 0}))), base);
    layered.SetTrackDesc(layered.AddTrack(HeldSet("Fin", PoseAt({6, 0, 0}))), layer);
    layered.Advance(0.1);
    EXPECT_NEAR(root->Find("Fin", nullptr)->LocalMatrix()._41, 4.0f, 1e-5f);
}

TEST_F(AnimationMixerTest, ARampMovesTheWeightAndEndsAndAnEnableEventRunsOnce)
{
    const int32_t track = Track(HeldSet("Fin", PoseAt({1, 0, 0})), 1.0f);
    const double t0 = m_mixer.Time() + 0.1;
    m_mixer.ScheduleRamp(track, 0.0f, t0, 0.5);
    m_mixer.Advance(0.1);
    EXPECT_FLOAT_EQ(m_mixer.GetTrackDesc(track)->weight, 1.0f);
    m_mixer.Advance(0.25);
    EXPECT_NEAR(m_mixer.GetTrackDesc(track)->weight, 0.5f, 1e-5f);
    m_mixer.Advance(0.25);
    EXPECT_EQ(m_mixer.GetTrackDesc(track)->weight, 0.0f);
    m_mixer.SetTrackWeight(track, 0.7f);
    m_mixer.Advance(0.25); // the finished ramp no longer runs
    EXPECT_EQ(m_mixer.GetTrackDesc(track)->weight, 0.7f);

    // Switched off once at its time; switched on again by hand, it stays on: the event does not
    // run again on later advances.
    m_mixer.ScheduleEnable(track, false, m_mixer.Time() + 0.05);
    m_mixer.Advance(0.1);
    EXPECT_FALSE(m_mixer.GetTrackDesc(track)->enable);
    m_mixer.SetTrackEnable(track, true);
    for (int i = 0; i < 5; ++i)
        m_mixer.Advance(0.1);
    EXPECT_TRUE(m_mixer.GetTrackDesc(track)->enable);

    // A disabled track runs no events, so an event that would enable it never runs.
    const int32_t off = m_mixer.AddTrack(HeldSet("Jaw", PoseAt({1, 0, 0})));
    m_mixer.ScheduleEnable(off, true, m_mixer.Time());
    m_mixer.Advance(0.1);
    EXPECT_FALSE(m_mixer.GetTrackDesc(off)->enable);
}

TEST_F(AnimationMixerTest, AnEventInsertedBeforeTheNextOneNeverRunsAndARampOfNoLengthEndsAtOnce)
{
    const int32_t track = Track(HeldSet("Fin", PoseAt({1, 0, 0})), 1.0f);
    const double now = m_mixer.Time();
    m_mixer.ScheduleRamp(track, 0.5f, now + 0.1, 0.0);
    m_mixer.Advance(0.2);
    EXPECT_EQ(m_mixer.GetTrackDesc(track)->weight, 0.5f);
    m_mixer.ScheduleRamp(track, 0.2f, now + 0.05, 0.0); // before the one already run
    m_mixer.Advance(0.2);
    EXPECT_EQ(m_mixer.GetTrackDesc(track)->weight, 0.5f);
}

TEST_F(AnimationMixerTest, APoseThatIsNotFiniteLeavesTheFrameAtItsLastGoodPose)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Track(
        KeyedSet({{"Fin", {{0, PoseAt({2, 0, 0})}, {4800, PoseAt({4, 0, 0})}, {9600, PoseAt({nan, 0, 0})}}}}),
        1.0f);
    m_mixer.Advance(1.0);
    EXPECT_NEAR(FramePose("Fin").position.x, 4.0f, 1e-5f);
    m_mixer.Advance(0.5);
    EXPECT_NEAR(FramePose("Fin").position.x, 4.0f, 1e-5f);
    m_mixer.Advance(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(m_mixer.Time()));
    EXPECT_NEAR(FramePose("Fin").position.x, 4.0f, 1e-5f);
}

TEST_F(AnimationMixerTest, ACopySharesTheSourcesAndStartsWithoutTracksNow)
{
    m_mixer.RegisterSource(HeldSet("Fin", PoseAt({1, 0, 0})));
    Track(HeldSet("Fin", PoseAt({1, 0, 0})), 1.0f, kTrackExclusive);
    m_time.Step(2.0);
    AnimationMixer copy(m_mixer);
    EXPECT_EQ(copy.TrackCount(), 0);
    EXPECT_TRUE(copy.Outputs().empty());
    EXPECT_EQ(copy.ExclusiveTrack(), -1);
    EXPECT_EQ(copy.Time(), SceneTime::Now());
    copy.RegisterSource(HeldSet("Jaw", PoseAt({1, 0, 0})));
    EXPECT_EQ(m_mixer.SourceCount(), 2);
    EXPECT_EQ(copy.RegisterSource(m_mixer.SourceAt(0)), 0);
}

} // namespace
} // namespace tmtest
