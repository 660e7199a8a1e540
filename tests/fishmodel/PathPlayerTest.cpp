// Pose tracks and the players that play them to a fish body: sampling between and outside the
// keys, replacing keys, the end of a course, the velocity from the change of position, and keys
// that are not finite.

#include "fishmodel/PathPlayer.h"
#include "fishmodel/PoseTrack.h"
#include "tests/aquarium/SceneTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tmtest {
namespace {

PoseKey Pose(const Vector3& position, float yaw = 0)
{
    PoseKey pose;
    pose.position = position;
    pose.rotation.SetRotationAxis(yaw, Vector3(0, 1, 0));
    return pose;
}

TEST(PoseTrackTest, SamplesBlendBetweenKeysAndHoldTheEndKeysOutside)
{
    PoseTrack track;
    track.SetKey(0, Pose(Vector3(0, 0, 0), 0));
    track.SetKey(2, Pose(Vector3(4, 2, 0), 1.6f));
    const struct {
        double t;
        Vector3 position;
        float yaw;
    } cases[] = {{1, {2, 1, 0}, 0.8f}, {0.5, {1, 0.5f, 0}, 0.4f}, {-1, {0, 0, 0}, 0}, {3, {4, 2, 0}, 1.6f},
        {2, {4, 2, 0}, 1.6f}, {0, {0, 0, 0}, 0}};
    for (const auto& c : cases) {
        PoseKey out;
        ASSERT_TRUE(track.SampleAt(out, c.t));
        ExpectNear(out.position, c.position, 1e-5f);
        // The rotation turns at an even rate: slerp, not a straight-line blend.
        EXPECT_NEAR(2 * std::atan2(out.rotation.y, out.rotation.w), c.yaw, 1e-4f) << c.t;
    }
    EXPECT_EQ(track.Duration(), 2);
    EXPECT_EQ(track.IndexOf("Scene_Root"), 0);
    EXPECT_EQ(track.IndexOf("S01"), -1);
    PoseKey out;
    EXPECT_TRUE(track.Sample(out, 0, 1.0));
    EXPECT_FALSE(track.Sample(out, 1, 1.0));

    // ReplaceKey only overwrites a key of exactly that time.
    track.ReplaceKey(1, Pose(Vector3(9, 9, 9)));
    EXPECT_EQ(track.Keys().size(), 2u);
    track.ReplaceKey(2, Pose(Vector3(8, 0, 0)));
    track.SampleAt(out, 2);
    ExpectNear(out.position, Vector3(8, 0, 0));

    PoseTrack empty;
    EXPECT_EQ(empty.Duration(), -1);
    EXPECT_FALSE(empty.Sample(out, 0, 0));
    ASSERT_TRUE(empty.SampleAt(out, 5));
    ExpectNear(out.scale, Vector3(1, 1, 1));
}

TEST(PathPlayerTest, PlaysFromItsStartFinishesAtTheLastKeyAndMeasuresItsVelocity)
{
    SceneTime time;
    time.Step(10.0);
    PathPlayer player;
    player.Track().SetKey(0, Pose(Vector3(0, 0, 0)));
    player.Track().SetKey(1, Pose(Vector3(10, 0, 0)));
    // The first sample after a reset has no velocity.
    time.Step(0.2);
    ExpectNear(player.Update()->position, Vector3(2, 0, 0), 1e-4f);
    ExpectNear(*player.GetVelocity(), Vector3(0, 0, 0), 0);
    time.Step(0.3);
    ExpectNear(player.Update()->position, Vector3(5, 0, 0), 1e-4f);
    ExpectNear(*player.GetVelocity(), Vector3(10, 0, 0), 1e-2f);
    // Sampled twice in one clock tick: the velocity stays.
    player.Update();
    ExpectNear(*player.GetVelocity(), Vector3(10, 0, 0), 1e-2f);

    // The course ends a millisecond before its last key.
    time.Step(0.497);
    EXPECT_FALSE(player.IsFinished());
    time.Step(0.003);
    EXPECT_TRUE(player.IsFinished());

    // A reset starts again now, with an empty course, which is finished at once.
    player.Reset();
    EXPECT_TRUE(player.IsFinished());
    player.Track().SetKey(0, Pose(Vector3(1, 1, 1)));
    player.Track().SetKey(2, Pose(Vector3(1, 1, 1)));
    time.Step(0.1);
    ExpectNear(player.Update()->position, Vector3(1, 1, 1));
    ExpectNear(*player.GetVelocity(), Vector3(0, 0, 0), 0);
    EXPECT_FALSE(player.IsFinished());
}

TEST(PathPlayerTest, AKeyThatIsNotFiniteLeavesTheLastGoodPose)
{
    SceneTime time;
    PathPlayer player;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    player.Track().SetKey(0, Pose(Vector3(0, 0, 0)));
    player.Track().SetKey(1, Pose(Vector3(10, 0, 0)));
    player.Track().SetKey(2, Pose(Vector3(nan, 0, 0)));
    time.Step(0.5);
    player.Update();
    time.Step(0.5);
    ExpectNear(player.Update()->position, Vector3(10, 0, 0), 1e-4f);
    const Vector3 velocity = *player.GetVelocity();
    time.Step(0.5);
    const PoseKey* pose = player.Update();
    ExpectNear(pose->position, Vector3(10, 0, 0), 1e-4f);
    ExpectNear(*player.GetVelocity(), velocity, 0);
}

// The start is kept exactly: a course started after days of running plays as smoothly as one
// started at once.
TEST(PathPlayerTest, ACourseStartedLateStillPlaysInFineSteps)
{
    SceneTime time;
    time.Step(4.0 * 24 * 3600 + 0.3);
    PathPlayer player;
    player.Track().SetKey(0, Pose(Vector3(0, 0, 0)));
    player.Track().SetKey(1, Pose(Vector3(1, 0, 0)));
    time.Step(0.01);
    EXPECT_NEAR(player.Update()->position.x, 0.01f, 1e-4f);
}

} // namespace
} // namespace tmtest
