// The agent of a fish: its hunger, its size and mouth, the handle others keep it by, and the home
// spots of its scene object.

#include "aquarium/FishAgent.h"

#include "aquarium/HomeSpotRegistry.h"
#include "aquarium/Satiety.h"
#include "aquarium/SceneObject.h"
#include "tests/aquarium/StandInTank.h"

#include <crtrand.h>

#include <gtest/gtest.h>

namespace tmtest {
namespace {

TEST(SatietyTest, ANewFishIsFedBetweenAFifthAndFourFifthsAndEachGetsTheNextSerial)
{
    SceneTime time;
    time.Step(10);
    srand(3);
    float low = 1, high = 0;
    int last = Satiety().Serial();
    for (int i = 0; i < 500; ++i) {
        Satiety satiety;
        low = std::min(low, satiety.Level());
        high = std::max(high, satiety.Level());
        EXPECT_EQ(satiety.Serial(), last + 1);
        last = satiety.Serial();
        // The steps of different fish are staggered by whole seconds, up to 4.
        const float behind = static_cast<float>(SceneTime::Now()) - satiety.LastUpdate();
        EXPECT_TRUE(behind == 0 || behind == 1 || behind == 2 || behind == 3 || behind == 4) << behind;
    }
    EXPECT_GE(low, 0.2f);
    EXPECT_LE(high, 0.8f);
    EXPECT_LT(low, 0.25f);
    EXPECT_GT(high, 0.75f);
}

TEST(SatietyTest, HungerGrowsByOneIn150SecondsInStepsOfFiveAndEatingFillsByAHalf)
{
    SceneTime time;
    srand(1);
    Satiety satiety;
    satiety.SetLevel(1);
    const float start = satiety.LastUpdate();
    int steps = 0;
    for (int second = 1; second <= 150; ++second) {
        time.Step(1);
        if (satiety.Update())
            ++steps;
        // Nothing changes between steps.
        EXPECT_NEAR(satiety.Level(), 1 - (satiety.LastUpdate() - start) / 150, 1e-4);
    }
    EXPECT_GE(steps, 25);
    EXPECT_LE(steps, 30);
    EXPECT_LT(satiety.Level(), 0.07f);
    time.Step(10);
    satiety.Update();
    EXPECT_EQ(satiety.Level(), 0);

    satiety.Eat();
    EXPECT_FLOAT_EQ(satiety.Level(), 0.5f);
    satiety.Eat();
    satiety.Eat();
    EXPECT_FLOAT_EQ(satiety.Level(), 1);
}

class FishAgentTest : public StandInTank { };

TEST_F(FishAgentTest, SizeMouthAndLookAheadComeFromTheModelBox)
{
    Fish& fish = Add(Vector3(10, -300, 20), 40, 1.5707964f);
    FishAgent& agent = fish.Agent();
    EXPECT_FLOAT_EQ(agent.Length(), 40);
    EXPECT_EQ(agent.HalfExtents(), Vector3(4, 4, 20));
    EXPECT_EQ(agent.LongShape().HalfExtents(), Vector3(4, 4, 30));
    // The box's largest reach per axis, whichever side it lies on.
    agent.SetAttributes(agent.Attributes(), BoundingBox(Vector3(-3, -1, -30), Vector3(2, 5, 10)));
    EXPECT_FLOAT_EQ(agent.Length(), 40);
    EXPECT_EQ(agent.HalfExtents(), Vector3(3, 5, 30));
    // An empty or flat box has no length to take.
    agent.SetAttributes(agent.Attributes(), BoundingBox());
    agent.SetAttributes(agent.Attributes(), BoundingBox(Vector3(-1, -1, 2), Vector3(1, 1, 2)));
    EXPECT_FLOAT_EQ(agent.Length(), 40);

    // Half a length ahead by default, turned with the fish (heading +x).
    ExpectNear(agent.MouthPoint(), Vector3(30, -300, 20));
    float* mouth = Block(fish).vMouthOffset;
    mouth[1] = 0.25f;
    ExpectNear(agent.MouthPoint(), Vector3(30, -290, 20));

    // The look-ahead box runs 0.6 of the long box's depth ahead; the speed scale is 10 at speeds up
    // to one length a second and grows with it.
    Block(fish).fNormalSpeed = 3;
    RigidFishBody body {StrongHandle<SceneFrame>()};
    body.SetAttributes(agent.Attributes());
    body.SetMatrix(fish.GetMatrix());
    agent.Update(body);
    ExpectNear(agent.LookAheadMatrix().Row(3), Vector3(10 + 0.6f * 45, -300, 20));
    EXPECT_FLOAT_EQ(agent.SpeedScale(), 30);
    Block(fish).fNormalSpeed = 0.5f;
    body.SetMatrix(fish.GetMatrix());
    agent.Update(body);
    EXPECT_FLOAT_EQ(agent.SpeedScale(), 10);
}

TEST_F(FishAgentTest, OthersKeepTheAgentByAHandleThatDiesWithTheFish)
{
    StrongHandle<Fish> fish(new Fish);
    EXPECT_FALSE(fish->Agent().GetOwnHandle().IsValid()); // no scene object yet
    m_world.AddFish(fish);
    const WeakHandle<FishAgent> handle = fish->Agent().GetOwnHandle();
    EXPECT_EQ(handle.Get(), &fish->Agent());
    m_world.RemoveFish(fish.Get());
    EXPECT_TRUE(handle.IsValid());
    fish.Reset();
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(FishAgentTest, TheReferenceBoxIsTheSceneObjectsUntilAnotherIsGiven)
{
    Fish& fish = Add(Vector3(0, -500, 0));
    FishAgent& agent = fish.Agent();
    EXPECT_EQ(agent.Reference(), m_world.OceanBox()->GetMatrix());
    Matrix4 group;
    group.ScaleAxes(100, 50, 100);
    agent.SetReferenceFrame(&group);
    EXPECT_EQ(agent.Reference(), &group);
    ASSERT_NE(agent.ReferenceInverse(), nullptr);
    ExpectNear(agent.ReferenceInverse()->Row(0), Vector3(0.01f, 0, 0));
    agent.SetReferenceFrame(nullptr);
    EXPECT_EQ(agent.Reference(), nullptr);
    EXPECT_EQ(agent.ReferenceInverse(), nullptr);
    agent.RestoreSceneFrame();
    EXPECT_EQ(agent.Reference(), m_world.OceanBox()->GetMatrix());
    // A box flattened to nothing is kept but bounds nothing.
    Matrix4 flat;
    flat.ScaleAxes(100, 0, 100);
    agent.SetReferenceFrame(&flat);
    EXPECT_EQ(agent.ReferenceInverse(), nullptr);
}

// Home spots: the registry of the ocean box, filled here as the scene side would.
class HomeSpotTest : public StandInTank {
protected:
    static Matrix4 Spot(float x)
    {
        Matrix4 m;
        m.ScaleAxes(30, 30, 30);
        m.SetRow(3, Vector3(x, -500, 0));
        return m;
    }
    // A fish of a solitary species that keeps a home.
    Fish& AddLoner(float x)
    {
        Fish& fish = Add(Vector3(x, -500, 0));
        Block(fish).fSchoolPower = 0;
        Block(fish).fHome = 1;
        Block(fish).fPredator = 7;
        return fish;
    }
    HomeSpotRegistry& Spots() { return m_world.OceanBox()->HomeSpots(); }
};

TEST_F(HomeSpotTest, SolitaryFishClaimFreeSpotsInOrderAndGiveThemBackToTheEnd)
{
    Spots().AddFreeSpot(Spot(100));
    Spots().AddFreeSpot(Spot(200));
    Spots().AddFreeSpot(Spot(300));
    Fish& a = AddLoner(0);
    Fish& b = AddLoner(0);
    ASSERT_TRUE(Spots().Assign(a.Agent()));
    ASSERT_TRUE(Spots().Assign(b.Agent()));
    EXPECT_EQ(a.Agent().Home()->Row(3).x, 100);
    EXPECT_EQ(b.Agent().Home()->Row(3).x, 200);
    EXPECT_EQ(Spots().Claimed().at(&a.Agent()).radius, 7); // the predator value
    // One home per fish.
    EXPECT_FALSE(Spots().Assign(a.Agent()));

    Spots().Release(a.Agent());
    EXPECT_EQ(a.Agent().Home(), nullptr);
    ASSERT_EQ(Spots().FreeSpots().size(), 2u);
    EXPECT_EQ(Spots().FreeSpots().back().Row(3).x, 100);
    // The next claim takes the first free spot, not the one just given back.
    ASSERT_TRUE(Spots().Assign(a.Agent()));
    EXPECT_EQ(a.Agent().Home()->Row(3).x, 300);
}

TEST_F(HomeSpotTest, SchoolingOrHomelessSpeciesTakeOnlyTheirSpeciesSpot)
{
    Spots().AddFreeSpot(Spot(100));
    Fish& schooling = AddLoner(0);
    Block(schooling).fSchoolPower = 0.00001f;
    EXPECT_FALSE(Spots().Assign(schooling.Agent()));
    Fish& homeless = AddLoner(0);
    Block(homeless).fHome = 0;
    EXPECT_FALSE(Spots().Assign(homeless.Agent()));

    schooling.Agent().SetSpeciesKey(42);
    Spots().SetSpeciesSpot(42, Spot(900));
    ASSERT_TRUE(Spots().Assign(schooling.Agent()));
    EXPECT_EQ(schooling.Agent().Home()->Row(3).x, 900);
    EXPECT_EQ(Spots().FreeSpots().size(), 1u);
    EXPECT_TRUE(Spots().Claimed().empty());
}

TEST_F(HomeSpotTest, AFishEnteringTheBoxIsOfferedASpotAndItsSpotReturnsWhenItGoes)
{
    Spots().AddFreeSpot(Spot(100));
    // Attributes come with the model, before the fish enters the box; here they are set by hand.
    StrongHandle<Fish> fish(new Fish);
    FishAttributes attributes;
    attributes.block.fSchoolPower = 0;
    attributes.block.fHome = 1;
    fish->Agent().SetAttributes(&attributes, BoundingBox(Vector3(-1, -1, -5), Vector3(1, 1, 5)));
    m_world.AddFish(fish);
    ASSERT_NE(fish->Agent().Home(), nullptr);
    EXPECT_TRUE(Spots().FreeSpots().empty());
    m_world.RemoveFish(fish.Get());
    EXPECT_EQ(fish->Agent().Home(), nullptr);
    EXPECT_EQ(Spots().FreeSpots().size(), 1u);

    // A fish that dies holding its spot gives it back too.
    {
        Fish loner;
        loner.Agent().SetAttributes(&attributes, BoundingBox(Vector3(-1, -1, -5), Vector3(1, 1, 5)));
        loner.PlaceInWorld(m_world.OceanBox());
        ASSERT_TRUE(Spots().Assign(loner.Agent()));
        EXPECT_TRUE(Spots().FreeSpots().empty());
    }
    EXPECT_EQ(Spots().FreeSpots().size(), 1u);
    EXPECT_TRUE(Spots().Claimed().empty());
}

TEST_F(HomeSpotTest, AnAttackerTakesOverItsVictimsSpot)
{
    Spots().AddFreeSpot(Spot(100));
    Spots().AddFreeSpot(Spot(200));
    Fish& victim = AddLoner(0);
    Fish& attacker = AddLoner(50);
    Fish& settled = AddLoner(60);
    ASSERT_TRUE(Spots().Assign(victim.Agent()));
    ASSERT_TRUE(Spots().Assign(settled.Agent()));
    EXPECT_FALSE(attacker.Agent().TakeHomeSpotOf(attacker.Agent())); // no home to take
    EXPECT_FALSE(settled.Agent().TakeHomeSpotOf(victim.Agent())); // has one
    ASSERT_TRUE(attacker.Agent().TakeHomeSpotOf(victim.Agent()));
    EXPECT_EQ(victim.Agent().Home(), nullptr);
    ASSERT_NE(attacker.Agent().Home(), nullptr);
    EXPECT_EQ(attacker.Agent().Home()->Row(3).x, 100);
}

} // namespace
} // namespace tmtest
