// The neighbour index of a scene object: every fish within reach is found, in the order the fish
// were made, also after fish left, came or moved a little during the frame.

#include "aquarium/NeighbourIndex.h"

#include "tests/aquarium/StandInTank.h"

#include <crtrand.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tmtest {
namespace {

float Uniform(float low, float high)
{
    return low + (high - low) * static_cast<float>(rand()) / 32767.0f;
}

class NeighbourIndexTest : public StandInTank {
protected:
    NeighbourIndex& Index()
    {
        NeighbourIndex& index = m_world.OceanBox()->Neighbours();
        index.Refresh(m_world.OceanBox()->Group());
        return index;
    }
    // Checks one question against every fish of the world.
    void ExpectAnswer(const Vector3& point, float radius)
    {
        std::vector<FishAgent*> found;
        Index().Query(point, radius, found);
        std::set<FishAgent*> answer(found.begin(), found.end());
        EXPECT_EQ(answer.size(), found.size()) << "no fish twice";
        for (size_t i = 1; i < found.size(); ++i)
            EXPECT_LT(found[i - 1]->Serial(), found[i]->Serial()) << "in creation order";
        for (const StrongHandle<Fish>& fish : m_world.Fishes()) {
            const float distance = Vector3(fish->GetMatrix().Row(3) - point).Length();
            if (distance <= radius) {
                EXPECT_TRUE(answer.count(&fish->Agent())) << "missed at " << distance << " of " << radius;
            }
        }
        for (FishAgent* agent : found)
            EXPECT_LE(Vector3(agent->Position() - point).Length(), radius + 2 * Index().Slack());
    }
};

TEST_F(NeighbourIndexTest, EveryFishWithinReachIsFoundInCreationOrder)
{
    srand(11);
    for (int i = 0; i < 300; ++i)
        Add(Vector3(Uniform(-1500, 1500), Uniform(-800, -200), Uniform(-1500, 1500)), Uniform(5, 60),
            Uniform(0, 6.28f));
    // A few huddle in one place.
    for (int i = 0; i < 20; ++i)
        Add(Vector3(Uniform(-5, 5), -500, Uniform(-5, 5)), 20);
    EXPECT_EQ(Index().Size(), 320u);
    for (int q = 0; q < 60; ++q)
        ExpectAnswer(
            Vector3(Uniform(-1800, 1800), Uniform(-900, -100), Uniform(-1800, 1800)), Uniform(0, 900));
    ExpectAnswer(Vector3(0, -500, 0), 0);
    ExpectAnswer(Vector3(0, -500, 0), 1e30f);
    std::vector<FishAgent*> none;
    Index().Query(Vector3(1e6f, 0, 0), 100, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(NeighbourIndexTest, FishThatLeaveComeOrMoveWithinTheFrameAreAnsweredRight)
{
    srand(12);
    std::vector<Fish*> fish;
    for (int i = 0; i < 50; ++i)
        fish.push_back(&Add(Vector3(Uniform(-300, 300), -500, Uniform(-300, 300)), 20));
    ExpectAnswer(Vector3(0, -500, 0), 200);

    // Gone: no longer an answer, though the scene time has not moved.
    std::vector<FishAgent*> found;
    Fish* gone = fish[7];
    const Vector3 where = gone->GetMatrix().Row(3);
    m_world.RemoveFish(gone);
    Index().Query(where, 1, found);
    for (FishAgent* agent : found)
        EXPECT_NE(agent->Position(), where);
    // New ones are, at once.
    Fish& late = Add(Vector3(1000, -500, 1000), 20);
    Index().Query(Vector3(1000, -500, 1000), 1, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &late.Agent());

    // Fish moving less than the slack during the frame are still found where they are now.
    const float step = 0.9f * Index().Slack();
    for (Fish* f : fish) {
        if (f != gone)
            Place(*f, f->GetMatrix().Row(3) + Vector3(step, 0, 0));
    }
    ExpectAnswer(Vector3(0, -500, 0), 200);
    ExpectAnswer(Vector3(250, -500, -250), 40);
    // The next frame sorts them anew.
    m_time.Step(1.0 / 30);
    ExpectAnswer(Vector3(250, -500, -250), 40);
}

TEST_F(NeighbourIndexTest, ASchoolSearchAnswersTheFishThatSchoolTogether)
{
    Fish& a = Add(Vector3(0, -500, 0));
    Fish& b = Add(Vector3(10, -500, 0));
    Fish& c = Add(Vector3(20, -500, 0));
    Fish& d = Add(Vector3(30, -500, 0));
    a.Agent().SetSpeciesKey(1);
    b.Agent().SetSpeciesKey(1);
    c.Agent().SetSpeciesKey(2);
    d.Agent().SetSpeciesKey(3);
    Block(d).bMixedSchooling = 1;
    m_time.Step(1.0 / 30);
    std::vector<FishAgent*> found;
    Index().QuerySchool(Vector3(0, -500, 0), 100, 1, false, found);
    EXPECT_EQ(found, (std::vector<FishAgent*> {&a.Agent(), &b.Agent()}));
    Index().QuerySchool(Vector3(0, -500, 0), 100, 1, true, found);
    EXPECT_EQ(found, (std::vector<FishAgent*> {&a.Agent(), &b.Agent(), &d.Agent()}));
}

} // namespace
} // namespace tmtest
