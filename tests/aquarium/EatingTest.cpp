// Food in a small tank: fish reach the pellets, bite and eat them and are fed, hungry or not;
// species that leave pellets alone are not sent after them. Which pellet a fish goes for, and meals
// of the scene object's timed events.

#include "aquarium/FoodManager.h"
#include "aquarium/ItEating.h"
#include "aquarium/ItEatingFish.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ItWander.h"
#include "tests/aquarium/BehaviourScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tmtest {
namespace {

using namespace kiv::sev;

class EatingTest : public BehaviourScene {
protected:
    void SetUp() override
    {
        BehaviourScene::SetUp();
        m_food = std::make_unique<FoodManager>(m_world.get());
    }
    void TearDown() override
    {
        m_food.reset();
        BehaviourScene::TearDown();
    }
    bool SendToFood(Fish& fish)
    {
        FoodManager* manager = m_food.get();
        return fish.Agent().Controller().PushItem<ItEatingFish>(&manager);
    }
    size_t Pellets() const { return m_food->Falling().size() + m_food->Settled().size(); }

    std::unique_ptr<FoodManager> m_food;
};

TEST_F(EatingTest, AHungryFishReachesThePelletsEatsThemAndIsFed)
{
    StrongHandle<Fish> fish = Add(1100, Vector3(-100, -480, 0), 1.5707964f);
    m_food->Settled().push_back(AddPellet(Vector3(60, -470, 50)));
    m_food->Settled().push_back(AddPellet(Vector3(-60, -490, -80)));
    Satiety& satiety = fish->Agent().GetSatiety();
    satiety.SetLevel(0.3f);
    ASSERT_TRUE(SendToFood(*fish));
    // Each pellet eaten raises the level by a half (up to full).
    std::vector<float> rises;
    size_t left = Pellets();
    float before = satiety.Level();
    Run(60, [&] {
        if (Pellets() != left) {
            rises.push_back(satiety.Level() - before);
            left = Pellets();
        }
        before = satiety.Level();
        return left > 0;
    });
    ASSERT_EQ(rises.size(), 2u);
    EXPECT_NEAR(rises[0], 0.5f, 0.04f); // less a step of hunger, perhaps
    EXPECT_GT(rises[1], 0.2f);
    EXPECT_EQ(m_world->Fishes().size(), 1u); // the pellets have left the world
    // With the food gone the fish wanders again, kept by the box again.
    Frame();
    EXPECT_TRUE(TypeTest<ItWander>(*fish->Agent().TopItem()));
    EXPECT_EQ(fish->Agent().Reference(), m_world->OceanBox()->GetMatrix());
}

TEST_F(EatingTest, FedFishEatTooAndFishThatRefusePelletsAreNotSent)
{
    struct Case {
        const char* name;
        int species;
        float satiety;
        bool sent, eaten;
    } const cases[] = {
        {"hungry", 1100, 0.5f, true, true},
        {"fed", 1100, 1.0f, true, true},
        {"refuses pellets", 5700, 0.2f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_food->Settled().clear();
        m_world->Clear();
        // Heading away from the pellet.
        StrongHandle<Fish> fish = Add(c.species, Vector3(-100, -480, 0), -1.5707964f);
        StrongHandle<Fish> pellet = AddPellet(Vector3(50, -480, 30));
        m_food->Settled().push_back(pellet);
        fish->Agent().GetSatiety().SetLevel(c.satiety);
        ASSERT_EQ(SendToFood(*fish), c.sent);
        float closest = 1e9f;
        Run(40, [&] {
            // Kept from the satiety's own fall, so that the fed fish stays fed.
            fish->Agent().GetSatiety().SetLevel(c.satiety);
            closest = std::min(
                closest, Vector3(pellet->GetMatrix().Row(3) - fish->Agent().MouthPoint()).Length());
            return Pellets() > 0;
        });
        EXPECT_EQ(Pellets() == 0, c.eaten);
        if (c.sent) {
            EXPECT_LT(closest, fish->Agent().Length());
        } else {
            EXPECT_GT(closest, 150);
        }
    }
}

TEST_F(EatingTest, FishGoForTheNearestFallingPelletElseTheNearestSettledOne)
{
    StrongHandle<Fish> nearFalling = AddPellet(Vector3(150, -480, 0));
    StrongHandle<Fish> farFalling = AddPellet(Vector3(250, -480, 0));
    StrongHandle<Fish> fartherFalling = AddPellet(Vector3(-280, -480, 0));
    StrongHandle<Fish> nearSettled = AddPellet(Vector3(0, -480, 100));
    StrongHandle<Fish> farSettled = AddPellet(Vector3(0, -480, -190));
    struct Case {
        const char* name;
        std::vector<StrongHandle<Fish>> falling, settled;
        const Fish* target;
    } const cases[] = {
        {"nearest falling, however near", {fartherFalling, farFalling, nearFalling}, {nearSettled},
            nearFalling.Get()},
        {"none falling", {}, {farSettled, nearSettled}, nearSettled.Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_food->Falling() = {c.falling.begin(), c.falling.end()};
        m_food->Settled() = {c.settled.begin(), c.settled.end()};
        StrongHandle<Fish> fish = Add(1100, Vector3(0, -480, 0));
        ASSERT_TRUE(SendToFood(*fish));
        // The first choice comes after half a second.
        Run(0.6);
        const ItEatingFish& eating = *fish->Agent().Controller().Cached<ItEatingFish>();
        EXPECT_EQ(eating.Target().Get(), c.target);
        m_world->RemoveFish(fish.Get());
    }
}

TEST_F(EatingTest, AFishWhosePelletIsGoneLooksForAnotherAtOnce)
{
    StrongHandle<Fish> first = AddPellet(Vector3(150, -480, 0));
    StrongHandle<Fish> second = AddPellet(Vector3(-250, -480, 0));
    m_food->Falling() = {first, second};
    StrongHandle<Fish> fish = Add(1100, Vector3(0, -480, 0));
    ASSERT_TRUE(SendToFood(*fish));
    Run(0.6);
    const ItEatingFish& eating = *fish->Agent().Controller().Cached<ItEatingFish>();
    ASSERT_EQ(eating.Target().Get(), first.Get());
    // Another fish eats it: the next frame the fish is after the other one, long before its half
    // second is up.
    Frame();
    ASSERT_LT(eating.RetargetTimer().elapsed, 0.4);
    ASSERT_TRUE(m_food->RemovePellet(first.Get()));
    first.Reset();
    Frame();
    EXPECT_EQ(eating.Target().Get(), second.Get());
}

TEST_F(EatingTest, AHungryFishEatsTheBoxsTimedEventsOneByOne)
{
    StrongHandle<Fish> fish = Add(1100, Vector3(-100, -480, 0), 1.5707964f);
    fish->Agent().GetSatiety().SetLevel(0.2f);
    auto event = std::make_shared<TimedEvent>();
    event->position[0] = 50;
    event->position[1] = -470;
    event->position[2] = 20;
    m_world->OceanBox()->Events().Events().push_back(event);
    bool bitten = false;
    float before = 0, after = 0;
    Run(60, [&] {
        bitten = bitten || TypeTest<ItFollowPath>(*fish->Agent().TopItem());
        (event->finished ? after : before) = fish->Agent().GetSatiety().Level();
        return !m_world->OceanBox()->Events().Events().empty();
    });
    EXPECT_TRUE(bitten);
    EXPECT_TRUE(event->finished);
    EXPECT_TRUE(m_world->OceanBox()->Events().Events().empty()); // retired by the world's step
    EXPECT_NEAR(after - before, 0.5f, 0.04f); // less a step of hunger, perhaps
    EXPECT_TRUE(event->eaters.empty());
    Frame();
    EXPECT_TRUE(TypeTest<ItWander>(*fish->Agent().TopItem()));
}

} // namespace
} // namespace tmtest
