// The steering forces: the budget they share, the box and the sand, neighbours and prey, home
// spots, schooling, and no force that is not a number whatever the fish's situation.

#include "aquarium/SteeredItem.h"

#include "aquarium/ItEating.h"
#include "aquarium/ItEscape.h"
#include "aquarium/ItFollowMom.h"
#include "aquarium/ItGoOnStage.h"
#include "aquarium/ItWander.h"
#include "aquarium/SandGround.h"
#include "aquarium/SceneResources.h"
#include "fishmodel/Finite.h"
#include "tests/aquarium/StandInTank.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace tmtest {
namespace {

using namespace kiv::sev;

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(AddBudgetedTest, ForcesShareABudgetOfTwo)
{
    struct Case {
        Vector3 acc, force, result;
        float used;
    } const cases[] = {
        {{0, 0, 0}, {3, 0, 0}, {2, 0, 0}, 2},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, 1},
        {{1.5f, 0, 0}, {0, 1, 0}, {1.5f, 0.5f, 0}, 2}, // what is left, along the new force
        {{1.995f, 0, 0}, {0, 1, 0}, {1.995f, 0, 0}, 1.995f}, // too little left to bother
        {{2.5f, 0, 0}, {-1, 0, 0}, {2.5f, 0, 0}, 2.5f}, // over the budget already
        {{0, 1, 0}, {0, 0, 0}, {0, 1, 0}, 1},
        {{0, 1, 0}, {kNaN, 0, 0}, {0, 1, 0}, 1},
        {{0, 1, 0}, {FLT_MAX, FLT_MAX, 0}, {0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        Vector3 acc = c.acc;
        EXPECT_NEAR(AddBudgeted(acc, c.force), c.used, 1e-5) << c.force.x;
        ExpectNear(acc, c.result, 1e-5f);
    }
}

class SteeringTest : public StandInTank {
protected:
    ItWander& Wander(Fish& fish) { return *fish.Agent().Controller().Cached<ItWander>(); }
};

TEST_F(SteeringTest, TheBoxTurnsFishBackNearItsWallsWhenTheyHeadOut)
{
    Matrix4 box;
    box.ScaleAxes(100, 100, 100);
    // Turned a quarter about y and stretched along its own x: its x axis points along world -z.
    Matrix4 turned;
    turned.ScaleAxes(200, 100, 100);
    turned.RotateY(kQuarterTurn, false);
    struct Case {
        const char* name;
        const Matrix4* reference;
        Vector3 position;
        float heading;
        Vector3 force;
    } const cases[] = {
        {"centre", &box, {0, 0, 0}, 0, {0, 0, 0}},
        {"0.45 heading in", &box, {45, 0, 0}, -kQuarterTurn, {0, 0, 0}},
        {"0.45 heading out", &box, {45, 0, 0}, kQuarterTurn, {-4 * std::pow(0.5f, 6), 0, 0}},
        {"0.5 sideways", &box, {50, 0, 0}, 0, {0, 0, 0}},
        {"0.75 sideways", &box, {75, 0, 0}, 0, {-2, 0, 0}},
        {"0.75 heading out", &box, {75, 0, 0}, kQuarterTurn, {-4, 0, 0}},
        // Only components past 0.4 push; the heading term is the larger weight here.
        {"near one wall", &box, {30, 0, 45}, 0, {0, 0, -4 * 0.45f * 0.45f / (0.3f * 0.3f + 0.45f * 0.45f)}},
        {"turned box", &turned, {0, 0, -150}, kQuarterTurn, {0, 0, 2}},
        {"no box", nullptr, {75, 0, 0}, kQuarterTurn, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fish& fish = Add(c.position, 20, c.heading);
        fish.Agent().SetReferenceFrame(c.reference);
        ExpectNear(Wander(fish).BoundaryForce(), c.force, 1e-4f);
    }
}

TEST_F(SteeringTest, SandBelowTheMarginPushesUpAndWithoutSandNothingDoes)
{
    SandGround sand(20, 20, 2000, 2000, -100);
    SandGround* old = g_SandGround;
    g_SandGround = &sand;
    Matrix4 wide;
    wide.ScaleAxes(100000, 100000, 100000);
    struct Case {
        Vector3 position;
        float length;
        float up;
    } const cases[] = {
        {{0, -70, 0}, 20, 1}, // margin 2 lengths: 10 under it, pushed by 2 x 10 / 20
        {{0, -50, 0}, 20, 0}, {{0, -75, 0}, 10, 1}, // margin at least 30
        {{0, -200, 0}, 400, 2 * 900.0f / 400}, // margin at most 1000: far under it
        {{9000, -200, 0}, 20, 0}, // beside the sand
    };
    for (const Case& c : cases) {
        Fish& fish = Add(c.position, c.length);
        fish.Agent().SetReferenceFrame(&wide);
        EXPECT_NEAR(Wander(fish).BoundaryForce().y, c.up, 1e-4) << c.position.y << " " << c.length;
    }
    // Without a box to keep to, not even the sand.
    Fish& loose = Add(Vector3(0, -70, 0), 20);
    loose.Agent().SetReferenceFrame(nullptr);
    EXPECT_EQ(Wander(loose).BoundaryForce(), Vector3(0, 0, 0));
    g_SandGround = old;
}

TEST_F(SteeringTest, NeighboursPushByTheirSizeAndLittleOnesAreIgnored)
{
    struct Case {
        const char* name;
        float length; // the neighbour's; the fish is 20 long
        Vector3 at;
        bool young; // the fish is young and of the neighbour's species
        Vector3 force;
    } const cases[] = {
        {"same place: along x", 20, {0, 0, 0}, false, {1, 0, 0}},
        {"half reach, same size", 20, {0, 0, 22}, false, {0, 0, -0.25f}},
        {"half reach, 4 x larger", 80, {0, 0, 88}, false, {0, 0, -0.5f * 0.5f * std::pow(4.0f, 0.2f)}},
        {"out of reach", 20, {0, 0, 45}, false, {0, 0, 0}},
        {"under a fifth of the size", 3, {0, 0, 5}, false, {0, 0, 0}},
        {"under a fifth of the size, out of reach", 3, {0, 0, 50}, false, {0, 0, 0}},
        {"huge, not young", 800, {880, 0, 0}, false, {-0.5f * 0.5f * std::pow(40.0f, 0.2f), 0, 0}},
        {"huge, young of its kind", 800, {880, 0, 0}, true, {-0.5f * 0.6f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.Clear();
        Fish& fish = Add(Vector3(0, -500, 0), 20);
        Add(Vector3(0, -500, 0) + c.at, c.length);
        Block(fish).bYoung = c.young ? 1 : 0;
        Block(fish).fPredator = 5; // hunting does not change the push
        m_time.Step(1.0 / 30);
        ExpectNear(Wander(fish).NeighbourForce(m_body), c.force, 1e-4f);
        // The little one is no prey either, near or far, though the fish hunts.
        if (c.length == 3) {
            EXPECT_TRUE(Wander(fish).PreyList().empty());
        }
    }
}

TEST_F(SteeringTest, OverlappingBodiesAreShovedApartSideways)
{
    Fish& fish = Add(Vector3(0, -500, 0), 20);
    Add(Vector3(-10, -500, 5), 20);
    m_time.Step(1.0 / 30);
    const Vector3 before = m_body.GetPosition();
    const Vector3 force = Wander(fish).NeighbourForce(m_body);
    // d points away from the neighbour; without its forward (z) part, times length x (1 - overlap)
    // x 0.5 x dt; the body is one unit long.
    const float dist = std::sqrt(125.0f);
    const Vector3 d = Vector3(10, 0, -5) * ((2 - 2 * dist / 44) * (2 - 2 * dist / 44) * 0.5f / dist);
    ExpectNear(force, d * 0.5f);
    const Vector3 shove = Vector3(d.x, 0, 0) * (20 * (1 - dist / 40) * 0.5f * SceneTime::Dt());
    ExpectNear(m_body.GetPosition() - before, shove);
}

TEST_F(SteeringTest, PredatorsListSmallerLowerRankedFishWithinThreeTimesTheirRank)
{
    struct Case {
        float rank, neighbourRank, distance;
        bool prey;
    } const cases[] = {
        {2, 0, 100, true}, // 3 x 2 > 100 / 40
        {2, 0, 250, false}, {2, 1, 100, true}, {1, 1, 20, false}, // same rank
        {0, 0, 10, false}, // no hunter
    };
    for (const Case& c : cases) {
        m_world.Clear();
        Fish& fish = Add(Vector3(0, -500, 0), 20);
        Fish& other = Add(Vector3(c.distance, -500, 0), 20);
        Block(fish).fPredator = c.rank;
        Block(other).fPredator = c.neighbourRank;
        Wander(fish).NeighbourForce(m_body);
        ASSERT_EQ(Wander(fish).PreyList().size(), c.prey ? 1u : 0u) << c.rank << " " << c.distance;
        if (c.prey) {
            EXPECT_EQ(Wander(fish).PreyList()[0].Get(), &other.Agent());
        }
    }
}

TEST_F(SteeringTest, OtherSpeciesHomeSpotsPushOutAndOwnHomesPullIn)
{
    Fish& fish = Add(Vector3(1, 0, 0), 20);
    fish.Agent().SetSpeciesKey(1);
    HomeSpotRegistry& spots = m_world.OceanBox()->HomeSpots();
    Matrix4 spot;
    spots.SetSpeciesSpot(99, spot);
    spots.SetSpeciesSpot(1, spot); // its own: no push
    // The spot's axes doubled: 0.5 in, pushed by (2 - 0.5) / 0.5.
    ExpectNear(Wander(fish).HomeSpotForce(), Vector3(1.5f, 0, 0));
    Place(fish, Vector3(5, 0, 0));
    EXPECT_EQ(Wander(fish).HomeSpotForce(), Vector3(0, 0, 0));

    // Its own home: pulled back 0.5 to 2 lengths' worth until within 0.7 of the spot's axes.
    Matrix4 home;
    home.ScaleAxes(10, 10, 10);
    home.SetRow(3, Vector3(100, 0, 0));
    fish.Agent().SetHomeMatrix(&home);
    struct Case {
        float x;
        Vector3 pull;
    } const cases[] = {{0, {2, 0, 0}}, {105, {0, 0, 0}}, {110, {-0.5f, 0, 0}}, {130, {-1.5f, 0, 0}}};
    for (const Case& c : cases) {
        Place(fish, Vector3(c.x, 0, 0));
        ExpectNear(Wander(fish).HomeForce(), c.pull);
    }
}

TEST_F(SteeringTest, AFishAtAHomeOfItsOwnRestsThereAndOneAtItsSpeciesSpotDoesNot)
{
    Fish& fish = Add(Vector3(100, -500, 0), 20);
    Matrix4 home;
    home.ScaleAxes(10, 10, 10);
    home.SetRow(3, Vector3(100, -500, 0));
    fish.Agent().SetHomeMatrix(&home);
    m_body.SetMatrix(fish.GetMatrix());
    m_time.Step(1.0 / 30);
    Wander(fish).Update(m_body);
    EXPECT_FLOAT_EQ(m_body.Node().speedRamp.target, 0.001f);

    RigidFishBody other {StrongHandle<SceneFrame>()};
    m_world.OceanBox()->HomeSpots().SetSpeciesSpot(fish.Agent().SpeciesKey(), home);
    m_time.Step(1.0 / 30);
    Wander(fish).Update(other);
    EXPECT_NE(other.Node().speedRamp.target, 0.001f);
}

TEST_F(SteeringTest, ASchoolPullsTowardsItsCentreAndTurnsTheFishItsWay)
{
    Fish& fish = Add(Vector3(0, -500, 0), 20);
    Block(fish).fAlignment = 0.6f;
    // Two lengths ahead, heading across: alignment turns, cohesion pulls ahead.
    Fish& mate = Add(Vector3(0, -500, 40), 20, kQuarterTurn);
    ExpectNear(Wander(fish).SchoolForce(), Vector3(0.6f, 0, -0.6f + 0.5f));
    // Nothing for a solitary species, for a mate behind, or for another species.
    Block(fish).fSchoolPower = 0;
    EXPECT_EQ(Wander(fish).SchoolForce(), Vector3(0, 0, 0));
    Block(fish).fSchoolPower = 1;
    Place(mate, Vector3(0, -500, -40), kQuarterTurn);
    EXPECT_EQ(Wander(fish).SchoolForce(), Vector3(0, 0, 0));
    Place(mate, Vector3(0, -500, 40), kQuarterTurn);
    mate.Agent().SetSpeciesKey(fish.Agent().SpeciesKey() + 1);
    EXPECT_EQ(Wander(fish).SchoolForce(), Vector3(0, 0, 0));
    // Unless both school with any species.
    Block(fish).bMixedSchooling = 1;
    Block(mate).bMixedSchooling = 1;
    EXPECT_NE(Wander(fish).SchoolForce(), Vector3(0, 0, 0));
}

TEST_F(SteeringTest, AMateAtTheEdgeOfReachPullsTowardsItselfNotTowardsTheMiddleOfTheWorld)
{
    // At the edge of the fish's reach (2 lengths + its speed scale of lengths) a mate's heading
    // weighs nothing; its place still counts.
    Fish& fish = Add(Vector3(1000, -500, 0), 20);
    Add(Vector3(1000, -500, 240), 20);
    ASSERT_FLOAT_EQ(fish.Agent().SpeedScale(), 10);
    const ItWander::School school = Wander(fish).GatherSchool();
    EXPECT_EQ(school.count, 1);
    EXPECT_EQ(school.headingWeight, 0);
    ExpectNear(school.centre, Vector3(1000, -500, 240));
    ExpectNear(Wander(fish).SchoolForce(), Vector3(0, 0, 0.5f));
}

TEST_F(SteeringTest, NoForceIsEverNotANumber)
{
    // Two fish in one place, a third lost at no position at all.
    Fish& fish = Add(Vector3(0, -500, 0), 20);
    Fish& twin = Add(Vector3(0, -500, 0), 20);
    Fish& lost = Add(Vector3(30, -500, 0), 20);
    Matrix4 broken;
    broken.SetRow(3, Vector3(kNaN, 0, 0));
    lost.SetMatrix(broken);
    Block(fish).fPredator = 2;
    FishAgent& agent = fish.Agent();
    m_time.Step(10);
    m_body.SetMatrix(fish.GetMatrix());
    const Matrix4 start = fish.GetMatrix();

    auto finite = [&](const char* what) {
        EXPECT_TRUE(IsFinite(agent.Controller().Cached<ItWander>()->Steering())) << what;
        Matrix4 pose;
        m_body.GetMatrix(pose);
        EXPECT_TRUE(IsFinite(pose)) << what;
        EXPECT_TRUE(IsFinite(m_body.GetSteering())) << what;
    };
    m_time.Step(1.0 / 30);
    agent.TopItem()->Update(m_body);
    finite("wander beside a twin");
    agent.PopItemIf<ItAttack>(); // the twin is prey

    // Fleeing from a threat in its own place.
    ASSERT_TRUE(agent.Controller().PushItem<ItEscape>(twin.Agent().GetOwnHandle()));
    m_time.Step(1.0 / 30);
    agent.TopItem()->Update(m_body);
    EXPECT_TRUE(IsFinite(agent.Controller().Cached<ItEscape>()->Steering()));
    while (agent.Controller().Stack().size() > 1)
        agent.Controller().PopTop();

    // Going on stage to where it is, with no radius.
    StageRequest request;
    request.provider = StrongHandle<TargetProvider>(new MatrixTargetProvider(&start));
    ASSERT_TRUE(agent.Controller().PushItem<ItGoOnStage>(&request));
    m_time.Step(1.0 / 30);
    agent.TopItem()->Update(m_body);
    EXPECT_TRUE(TypeTest<ItWander>(*agent.TopItem())); // arrived
    EXPECT_TRUE(IsFinite(agent.Controller().Cached<ItGoOnStage>()->Steering()));

    // Eating where its mouth already is.
    auto event = std::make_shared<TimedEvent>();
    const Vector3 mouth = agent.MouthPoint();
    event->position[0] = mouth.x;
    event->position[1] = mouth.y;
    event->position[2] = mouth.z;
    m_world.OceanBox()->Events().Events().push_back(event);
    ASSERT_TRUE(agent.Controller().PushItem<ItEating>(nullptr));
    m_time.Step(1.0 / 30);
    agent.TopItem()->Update(m_body);
    EXPECT_TRUE(IsFinite(agent.Controller().Cached<ItEating>()->Steering()));
    finite("eating on the spot");

    // The lost fish itself gets no force at all.
    ItWander& lostWander = *lost.Agent().Controller().Cached<ItWander>();
    EXPECT_EQ(lostWander.BoundaryForce(), Vector3(0, 0, 0));
    EXPECT_EQ(lostWander.NeighbourForce(m_body), Vector3(0, 0, 0));
    EXPECT_EQ(lostWander.SchoolForce(), Vector3(0, 0, 0));
    finite("the lost fish");
}

} // namespace
} // namespace tmtest
