// The item stack of a fish and the rules deciding which item runs: who may interrupt whom, exact
// class tests, refused and repeated pushes, pops, and the decisions of wandering, meals and
// avoidance at each urgency.

#include "aquarium/BehaviourController.h"

#include "aquarium/ItAttack.h"
#include "aquarium/ItEating.h"
#include "aquarium/ItEatingFish.h"
#include "aquarium/ItEscape.h"
#include "aquarium/ItFollowMom.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ItGoOnStage.h"
#include "aquarium/ItSpeedUp.h"
#include "aquarium/ItWander.h"
#include "tests/aquarium/StandInTank.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tmtest {
namespace {

using namespace kiv::sev;

// One object of every item class, in the order of the interrupt table's columns.
std::vector<std::unique_ptr<BehaviourItem>> EveryItem(FishAgent* agent)
{
    std::vector<std::unique_ptr<BehaviourItem>> items;
    items.emplace_back(new ItWander(agent));
    items.emplace_back(new ItSpeedUp(agent));
    items.emplace_back(new ItFollowMom(agent));
    items.emplace_back(new ItEatingFish(agent));
    items.emplace_back(new ItGoOnStage(agent));
    items.emplace_back(new ItFollowPath(agent));
    items.emplace_back(new ItAttack(agent));
    items.emplace_back(new ItEating(agent));
    items.emplace_back(new ItEscape(agent));
    return items;
}

class BehaviourControllerTest : public StandInTank { };

TEST_F(BehaviourControllerTest, WhoMayInterruptWhom)
{
    Fish& fish = Add(Vector3(0, -500, 0));
    FishAgent& agent = fish.Agent();
    const std::vector<std::unique_ptr<BehaviourItem>> items = EveryItem(&agent);
    // Columns: wander, speed-up, follow mom, eating fish, on stage, follow path, attack, eating,
    // escape.
    struct Row {
        int top;
        bool home;
        const char* allows;
    } const rows[] = {
        {0, false, "111111111"},
        {0, true, "000000010"},
        {1, false, "000000000"},
        {2, false, "000000000"},
        {3, false, "000011000"},
        {4, false, "000000000"},
        {5, false, "000000000"},
        {6, false, "000001000"},
        {7, false, "000001000"},
        {8, false, "000001000"},
    };
    Matrix4 home;
    for (const Row& row : rows) {
        agent.SetHomeMatrix(row.home ? &home : nullptr);
        std::string allows;
        for (const auto& candidate : items)
            allows += items[row.top]->MayBeInterruptedBy(*candidate) ? '1' : '0';
        EXPECT_EQ(allows, row.allows) << "top " << row.top << (row.home ? " at home" : "");
    }
}

TEST_F(BehaviourControllerTest, TypeTestsMatchTheExactClass)
{
    Fish& fish = Add(Vector3(0, -500, 0));
    const std::vector<std::unique_ptr<BehaviourItem>> items = EveryItem(&fish.Agent());
    // A speed-up and a young fish's following are made from wandering, yet are not wandering.
    EXPECT_TRUE(TypeTest<ItWander>(*items[0]));
    EXPECT_FALSE(TypeTest<ItWander>(*items[1]));
    EXPECT_FALSE(TypeTest<ItWander>(*items[2]));
    EXPECT_TRUE(TypeTest<ItSpeedUp>(*items[1]));
    EXPECT_TRUE(TypeTest<ItEscape>(*items[8]));
    std::string pathOrStage;
    for (const auto& item : items) {
        PathOrStageTest test;
        item->Accept(test);
        pathOrStage += test.matched ? '1' : '0';
    }
    EXPECT_EQ(pathOrStage, "000011000");
}

TEST_F(BehaviourControllerTest, PushesReuseOneItemPerClassAndRefusalsChangeNothing)
{
    Fish& fish = Add(Vector3(0, -500, 0));
    FishAgent& agent = fish.Agent();
    BehaviourController& controller = agent.Controller();
    ASSERT_EQ(controller.Stack().size(), 1u);
    EXPECT_TRUE(TypeTest<ItWander>(*agent.TopItem()));
    // The wandering every fish starts with refuses a second push of itself: never twice in the stack.
    EXPECT_TRUE(controller.PushItem<ItSpeedUp>(nullptr));
    EXPECT_FALSE(controller.PushItem<ItWander>());

    // A speed-up refuses everything; a refused attack is made and kept all the same, and the
    // speed-up keeps its state.
    m_time.Step(1);
    controller.Top()->Update(m_body);
    auto* speedUp = controller.Cached<ItSpeedUp>();
    const float age = speedUp->Age();
    EXPECT_GT(age, 0);
    EXPECT_EQ(controller.Cached<ItAttack>(), nullptr);
    EXPECT_FALSE(controller.PushItem<ItAttack>(WeakHandle<FishAgent>()));
    EXPECT_NE(controller.Cached<ItAttack>(), nullptr);
    EXPECT_EQ(controller.Stack().size(), 2u);
    EXPECT_EQ(speedUp->Age(), age);

    // Popping: only the class on top, and Finish is told.
    EXPECT_FALSE(agent.PopItemIf<ItWander>());
    EXPECT_FALSE(agent.PopItemIf<ItAttack>());
    EXPECT_TRUE(agent.PopItemIf<ItSpeedUp>());
    EXPECT_EQ(speedUp->FinishTime(), SceneTime::Now());
    // The last item answers true but stays.
    EXPECT_TRUE(agent.PopItemIf<ItWander>());
    ASSERT_EQ(controller.Stack().size(), 1u);

    // The next push of a class takes the same object again.
    const float rate = -0.2f;
    EXPECT_TRUE(controller.PushItem<ItSpeedUp>(&rate));
    EXPECT_EQ(controller.Top().Get(), speedUp);
    EXPECT_EQ(speedUp->PitchRate(), rate);

    // A Begin that says no leaves the stack as it was: a fish that does not hunt.
    agent.PopItemIf<ItSpeedUp>();
    Block(fish).fPredator = 0;
    EXPECT_FALSE(controller.PushItem<ItAttack>(WeakHandle<FishAgent>()));
    EXPECT_EQ(controller.Stack().size(), 1u);
}

// Decisions of a wandering fish after its frame: a hunt, a meal, or nothing.
TEST_F(BehaviourControllerTest, AWanderingFishHuntsOrEatsOrGoesOnWandering)
{
    struct Case {
        const char* name;
        float predator; // the fish's own
        float preyValue; // its neighbour's (-1: no neighbour)
        bool preyImmune;
        float satiety;
        bool refuses;
        bool food; // a timed event in the box
        double sinceLastAttack;
        const char* expected; // the top item after the frame
    } const cases[] = {
        {"hunts a harmless neighbour", 2, 0, false, 0.9f, false, false, 100, "attack"},
        {"hunts a lower-ranked hunter", 2, 1, false, 0.9f, false, false, 100, "attack"},
        {"leaves a higher-ranked one", 1, 2, false, 0.9f, false, false, 100, "wander"},
        {"leaves an armoured one, eats", 2, 0, true, 0.5f, false, true, 100, "eating"},
        {"rests after an attack, eats", 2, 0, false, 0.5f, false, true, 3, "eating"},
        {"hunts again after 10 / rank", 2, 0, false, 0.5f, false, true, 6, "attack"},
        {"does not hunt at all, eats", 0, 0, false, 0.79f, false, true, 100, "eating"},
        {"is not hungry", 0, -1, false, 0.8f, false, true, 100, "wander"},
        {"refuses food", 0, -1, false, 0.2f, true, true, 100, "wander"},
        {"finds no food", 0, -1, false, 0.2f, false, false, 100, "wander"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.Clear();
        m_world.OceanBox()->Events().Clear();
        m_time.Step(200);
        Fish& fish = Add(Vector3(0, -500, 0));
        Block(fish).fPredator = c.predator;
        Block(fish).dwRefusesPellets = c.refuses ? 1 : 0;
        fish.Agent().GetSatiety().SetLevel(c.satiety);
        if (c.preyValue >= 0) {
            Fish& neighbour = Add(Vector3(0, -500, 60));
            Block(neighbour).fPredator = c.preyValue;
            Block(neighbour).dwImmune = c.preyImmune ? 1 : 0;
        }
        if (c.food)
            m_world.OceanBox()->Events().Events().push_back(std::make_shared<TimedEvent>());
        // The last attack of this fish ended that long ago.
        if (fish.Agent().Controller().PushItem<ItAttack>(WeakHandle<FishAgent>())) {
            m_time.Step(200 - c.sinceLastAttack);
            fish.Agent().PopItemIf<ItAttack>();
            m_time.Step(c.sinceLastAttack);
        }
        m_time.Step(1.0 / 30);
        fish.Agent().TopItem()->Update(m_body);
        const StrongHandle<BehaviourItem> top = fish.Agent().TopItem();
        const std::string name = TypeTest<ItAttack>(*top) ? "attack"
            : TypeTest<ItEating>(*top)                    ? "eating"
            : TypeTest<ItWander>(*top)                    ? "wander"
                                                          : "other";
        EXPECT_EQ(name, c.expected);
    }
}

TEST_F(BehaviourControllerTest, AvoidanceThatFillsTheBudgetHoldsTheGoalBackAndRaisesUrgency)
{
    // Far out in the box's wall, heading out: the boundary force alone is longer than the budget.
    Fish& fish = Add(Vector3(450, -500, 0), 20, 1.5707964f);
    ItWander& wander = *fish.Agent().Controller().Cached<ItWander>();
    for (int frame = 0; frame < 30; ++frame) {
        m_time.Step(1.0 / 30);
        wander.Update(m_body);
    }
    EXPECT_NEAR(wander.Steering().Length(), kSteeringBudget, 1e-4);
    // 10 a second until 2 is passed, then no more.
    EXPECT_GE(wander.Urgency(), 2);
    EXPECT_LT(wander.Urgency(), 2.5f);

    // Back in the middle the goal steers again and urgency falls by 1 a second.
    Place(fish, Vector3(0, -500, 0));
    const float before = wander.Urgency();
    m_time.Step(1.0 / 30);
    wander.Update(m_body);
    EXPECT_NEAR(wander.Urgency(), before - SceneTime::Dt(), 1e-5);
    EXPECT_LT(wander.Steering().Length(), kSteeringBudget);
}

TEST_F(BehaviourControllerTest, AMealIsGivenUpWhenItTakesLongerThanHungerAllows)
{
    Fish& fish = Add(Vector3(0, -500, 0));
    FishAgent& agent = fish.Agent();
    auto event = std::make_shared<TimedEvent>();
    event->position[1] = -500;
    event->position[2] = 5000; // out of reach
    m_world.OceanBox()->Events().Events().push_back(event);
    struct Case {
        float satiety;
        float urgency;
        double seconds; // swum before the decision
        bool givenUp;
    } const cases[] = {
        {0.5f, 0, 49, false},
        {0.5f, 0, 51, true},
        {0.9f, 0, 11, true},
        {0.0f, 0, 99, false},
        {0.5f, 3.5f, 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        m_time.Step(3); // past the pause between meals
        agent.GetSatiety().SetLevel(c.satiety);
        ASSERT_TRUE(agent.Controller().PushItem<ItEating>(nullptr));
        ItEating& eating = *agent.Controller().Cached<ItEating>();
        eating.SetUrgency(c.urgency);
        bool ended = false;
        for (double t = 0; t < c.seconds && !ended; t += 0.1) {
            m_time.Step(0.1);
            agent.TopItem()->Update(m_body);
            ended = !TypeTest<ItEating>(*agent.TopItem());
        }
        EXPECT_EQ(ended, c.givenUp);
        agent.PopItemIf<ItEating>();
    }
    // A new meal waits 2 s after the last one ended.
    EXPECT_FALSE(agent.Controller().PushItem<ItEating>(nullptr));
    m_time.Step(2.1);
    EXPECT_TRUE(agent.Controller().PushItem<ItEating>(nullptr));
}

} // namespace
} // namespace tmtest
