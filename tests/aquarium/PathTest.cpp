// Scripted courses: a fish given a path follows it to its end and is told of every frame and of the
// end; a school member sent on stage passes its waypoints and arrives at its target.

#include "aquarium/FollowPathRequest.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ItGoOnStage.h"
#include "aquarium/ItWander.h"
#include "fishmodel/PathPlayer.h"
#include "tests/aquarium/BehaviourScene.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

using namespace kiv::sev;

// Counts the frames and the ends it is told of; at the end it pops the path follower, as the items
// that start moves do.
class PathListener : public ClockCallback {
public:
    explicit PathListener(FishAgent* agent) : m_agent(agent) { }
    void Fire(SceneClock* clock) override
    {
        if (!clock) {
            ++frames;
            return;
        }
        ++ends;
        if (popAtEnd)
            m_agent->PopItemIf<ItFollowPath>();
    }
    int frames = 0, ends = 0;
    bool popAtEnd = true;

private:
    FishAgent* m_agent;
};

class PathTest : public BehaviourScene { };

TEST_F(PathTest, AFishGivenAPathFollowsItToItsEnd)
{
    // A rigid fish and a spine fish, each over a bend of three keys in 2 s.
    for (const int species : {2300, 1100}) {
        SCOPED_TRACE(species);
        StrongHandle<Fish> fish = Add(species, Vector3(-200, -500, 0), 1.5707964f);
        FishAgent& agent = fish->Agent();
        RefPtr<PathPlayer> path(new PathPlayer);
        PoseKey key;
        key.FromMatrix(fish->GetMatrix());
        path->Track().SetKey(0, key);
        key.position = Vector3(0, -450, 50);
        path->Track().SetKey(1, key);
        const Vector3 end(150, -500, 100);
        key.position = end;
        path->Track().SetKey(2, key);
        StrongHandle<ClockCallback> listener(new PathListener(&agent));
        FollowPathRequest request;
        request.path = path;
        request.perFrame = WeakHandle<ClockCallback>(listener);
        request.onEnd = request.perFrame;
        ASSERT_TRUE(agent.Controller().PushItem<ItFollowPath>(request));

        const double start = SceneTime::Now();
        const double ended = start + Run(5, [&] { return TypeTest<ItFollowPath>(*agent.TopItem()); });
        EXPECT_NEAR(ended - start, 2.0, 0.07);
        const PathListener& told = static_cast<PathListener&>(*listener);
        EXPECT_EQ(told.ends, 1);
        EXPECT_NEAR(told.frames, 60, 2);
        // At the end of the course (the path ends before its last frame is drawn: a frame short),
        // and on its own again from there.
        EXPECT_LT(Vector3(fish->GetMatrix().Row(3) - end).Length(), 8);
        EXPECT_FALSE(fish->Body()->HasPath());
        EXPECT_TRUE(TypeTest<ItWander>(*agent.TopItem()));
        Run(1);
        EXPECT_GT(Vector3(fish->GetMatrix().Row(3) - end).Length(), 1);
        m_world->RemoveFish(fish.Get());
    }
}

TEST_F(PathTest, APathNobodyEndsKeepsTheFishAndAnEmptyRequestDoesNothing)
{
    StrongHandle<Fish> fish = Add(2300, Vector3(0, -500, 0));
    FishAgent& agent = fish->Agent();
    StrongHandle<ClockCallback> listener(new PathListener(&agent));
    static_cast<PathListener&>(*listener).popAtEnd = false;
    RefPtr<PathPlayer> path(new PathPlayer);
    PoseKey key;
    key.FromMatrix(fish->GetMatrix());
    path->Track().SetKey(0, key);
    path->Track().SetKey(0.5, key);
    FollowPathRequest request;
    request.path = path;
    request.onEnd = WeakHandle<ClockCallback>(listener);
    ASSERT_TRUE(agent.Controller().PushItem<ItFollowPath>(request));
    // Nothing may interrupt it.
    EXPECT_FALSE(agent.Controller().PushItem<ItFollowPath>(request));
    Run(2);
    EXPECT_TRUE(TypeTest<ItFollowPath>(*agent.TopItem()));
    EXPECT_GT(static_cast<PathListener&>(*listener).ends, 40); // told every frame after the end
    agent.Controller().PopTop();
    EXPECT_FALSE(fish->Body()->HasPath());

    // No path, no callbacks: nothing happens under it, for good.
    ASSERT_TRUE(agent.Controller().PushItem<ItFollowPath>(FollowPathRequest()));
    Run(3);
    EXPECT_TRUE(TypeTest<ItFollowPath>(*agent.TopItem()));
    EXPECT_FALSE(fish->Body()->HasPath());
}

TEST_F(PathTest, AFishOnStagePassesItsWaypointsAndArrivesAtItsTarget)
{
    StrongHandle<Fish> fish = Add(1100, Vector3(-100, -500, -100), 0.7f);
    FishAgent& agent = fish->Agent();
    Matrix4 target;
    target.SetRow(3, Vector3(100, -480, 80));
    StrongHandle<ClockCallback> arrived(new PathListener(&agent));
    StageRequest request;
    request.provider = StrongHandle<TargetProvider>(new MatrixTargetProvider(&target));
    request.radius = 30;
    request.waypoints = {Vector3(-60, -500, 0), Vector3(40, -500, 20)};
    request.arrived = WeakHandle<ClockCallback>(arrived);
    ASSERT_TRUE(agent.Controller().PushItem<ItGoOnStage>(&request));
    const ItGoOnStage& stage = *agent.Controller().Cached<ItGoOnStage>();

    // Each waypoint within 2 lengths, in order, then the target within its radius.
    size_t passed = 0;
    bool inOrder = true;
    Run(60, [&] {
        if (stage.NextWaypoint() != passed) {
            const Vector3 waypoint = request.waypoints[passed];
            inOrder = inOrder && stage.NextWaypoint() == passed + 1
                && Vector3(fish->GetMatrix().Row(3) - waypoint).Length() < 2 * agent.Length() + 1;
            passed = stage.NextWaypoint();
        }
        return TypeTest<ItGoOnStage>(*agent.TopItem());
    });
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(TypeTest<ItWander>(*agent.TopItem()));
    EXPECT_EQ(stage.NextWaypoint(), 2u);
    EXPECT_EQ(static_cast<PathListener&>(*arrived).ends, 1);
    EXPECT_LT(Vector3(fish->GetMatrix().Row(3) - target.Row(3)).Length(), 30 + agent.Length());

    // Without waypoints, a fish already within the radius arrives in its first frame.
    request.waypoints.clear();
    request.radius = 1e6f;
    ASSERT_TRUE(agent.Controller().PushItem<ItGoOnStage>(&request));
    Frame();
    EXPECT_TRUE(TypeTest<ItWander>(*agent.TopItem()));
    EXPECT_EQ(static_cast<PathListener&>(*arrived).ends, 2);

    // A target that cannot be reached is given up after 60 s.
    target.SetRow(3, Vector3(1e6f, -500, 0));
    request.radius = 1;
    ASSERT_TRUE(agent.Controller().PushItem<ItGoOnStage>(&request));
    const double start = SceneTime::Now();
    const double gaveUp = start + Run(70, [&] { return TypeTest<ItGoOnStage>(*agent.TopItem()); });
    EXPECT_NEAR(gaveUp - start, 60, 0.1);
    // No request, or no target: nothing to go on stage for.
    EXPECT_FALSE(agent.Controller().PushItem<ItGoOnStage>(nullptr));
    const StageRequest nowhere;
    EXPECT_FALSE(agent.Controller().PushItem<ItGoOnStage>(&nowhere));
}

} // namespace
} // namespace tmtest
