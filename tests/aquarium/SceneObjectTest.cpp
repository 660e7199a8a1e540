// Scene objects: member sets shared by name prefix, members kept once each in the order the fish
// were made, the matrix made on first use, and timed events that drift and retire.

#include "aquarium/SceneObject.h"

#include "aquarium/Fish.h"
#include "tests/aquarium/SceneTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tmtest {
namespace {

StrongHandle<Fish> MakeFish()
{
    StrongHandle<Fish> fish(new Fish);
    fish->SetModelStandIn(BoundingBox(Vector3(-1, -1, -2), Vector3(1, 1, 2)), nullptr);
    return fish;
}

TEST(SceneObjectTest, NamesWithTheSamePrefixShareTheirMembers)
{
    auto left = std::make_unique<SceneObject>("A_left");
    auto right = std::make_unique<SceneObject>("A_right");
    SceneObject other("B_left");
    SceneObject box("OceanBox");
    SceneObject box2("OceanBox");
    EXPECT_EQ(&left->Group(), &right->Group());
    EXPECT_NE(&left->Group(), &other.Group());
    EXPECT_NE(&box.Group(), &box2.Group());

    const StrongHandle<Fish> fish = MakeFish();
    left->AddChild(fish);
    EXPECT_EQ(right->Group().size(), 1u);
    // The set lives on with the other object of its prefix, and goes with the last one.
    left.reset();
    EXPECT_EQ(right->Group().size(), 1u);
    right.reset();
    EXPECT_TRUE(SceneObject("A_new").Group().empty());
}

TEST(SceneObjectTest, AFishIsAMemberOnceAndMembersGoInTheOrderTheyWereMade)
{
    SceneObject box("OceanBox");
    std::vector<StrongHandle<Fish>> fish;
    for (int i = 0; i < 5; ++i)
        fish.push_back(MakeFish());
    // Added in another order than made (and so, often, than their addresses).
    for (int i : {3, 0, 4, 1, 2, 3, 0})
        box.AddChild(fish[static_cast<size_t>(i)]);
    ASSERT_EQ(box.Group().size(), 5u);
    size_t i = 0;
    for (const StrongHandle<Fish>& member : box.Group())
        EXPECT_EQ(member.Get(), fish[i++].Get());

    box.RemoveChild(fish[2]);
    EXPECT_EQ(box.Group().size(), 4u);
    EXPECT_EQ(box.Group().count(fish[2]), 0u);
    box.Clear();
    EXPECT_TRUE(box.Group().empty());
}

TEST(SceneObjectTest, TheMatrixIsMadeByTheFirstSetAndOverwrittenByLaterOnes)
{
    SceneObject box("OceanBox");
    EXPECT_EQ(box.GetMatrix(), nullptr);
    Matrix4 first;
    first.SetRow(3, Vector3(1, 2, 3));
    const Matrix4* stored = box.SetMatrix(first);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Row(3), Vector3(1, 2, 3));
    Matrix4 second;
    second.ScaleAxes(2, 2, 2);
    EXPECT_EQ(box.SetMatrix(second), stored);
    EXPECT_EQ(stored->_11, 2.0f);
}

TEST(SceneObjectTest, EventsDriftAndRetireWhenFinishedOrBelowTheThreshold)
{
    SceneTime time;
    time.Step(0.5);
    TimedEventList events;
    const auto make = [](float y, bool finished, float amplitude) {
        auto event = std::make_shared<TimedEvent>();
        event->position = Vector3(0, y, 0);
        event->finished = finished;
        event->amplitude = amplitude;
        event->noiseIndex = 7;
        return event;
    };
    const auto drifting = make(-500, false, 2.0f);
    const auto still = make(-500, false, 0.0f);
    events.Add(drifting);
    events.Add(still);
    events.Add(make(-500, true, 0.0f));
    events.Add(make(-1300, false, 0.0f));
    EXPECT_EQ(events.Tick(-1200.0f), 0);
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events().front(), drifting);
    EXPECT_NE(drifting->position, Vector3(0, -500, 0));
    EXPECT_EQ(still->position, Vector3(0, -500, 0));
    events.Clear();
    EXPECT_TRUE(events.Events().empty());
}

} // namespace
} // namespace tmtest
