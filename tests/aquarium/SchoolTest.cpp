// The school: its target box and the members that keep to it, their centre and mean heading, and
// what happens to a member that strays: sent back on stage when far, hurried when heading in,
// turned in otherwise, left alone within the school's reach.

#include "aquarium/School.h"

#include "aquarium/FoodManager.h"
#include "aquarium/ItEatingFish.h"
#include "aquarium/ItGoOnStage.h"
#include "aquarium/ItSpeedUp.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SceneObject.h"
#include "aquarium/ViewVolumes.h"
#include "tests/aquarium/FishFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tmtest {
namespace {

template <class T>
bool OnTop(const Fish& fish)
{
    const StrongHandle<BehaviourItem> top = fish.Agent().TopItem();
    return top && TypeTest<T>(*top);
}

class SchoolTest : public FishFolderTest {
protected:
    void SetUp() override
    {
        FishFolderTest::SetUp();
        // Swimming at 2 lengths a second, so steering has room to act.
        AddSpecies("KQ1100", RawBlock().Float(4, 2.0f));
        MakeWorld();
    }
    // A fish of length 4 at position heading along forward (level).
    StrongHandle<Fish> Make(const Vector3& position, const Vector3& forward)
    {
        StrongHandle<Fish> fish = m_world->CreateFish("fish\\KQ1100.kmf", m_device);
        EXPECT_TRUE(fish);
        Matrix4 m;
        m.SetOrientation(forward, Vector3(0, 1, 0), true);
        m.SetRow(3, position);
        fish->SetMatrix(m);
        return fish;
    }

    School m_school {0};
};

TEST_F(SchoolTest, OneMemberIsItsOwnCentreAndNeverStrays)
{
    StrongHandle<Fish> fish = Make(Vector3(10, -300, 20), Vector3(1, 0, 0));
    m_school.Join(WeakHandle<Fish>(fish));
    m_school.Join(WeakHandle<Fish>(fish));
    EXPECT_EQ(m_school.Members().size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_school.Update(m_camera));
    EXPECT_EQ(m_school.Count(), 1u);
    ExpectNear(m_school.Frame().Row(3), Vector3(10, -300, 20));
    ExpectNear(m_school.Frame().Row(2), Vector3(1, 0, 0));
    EXPECT_FALSE(OnTop<kiv::sev::ItGoOnStage>(*fish));
    EXPECT_FALSE(OnTop<kiv::sev::ItSpeedUp>(*fish));
    EXPECT_EQ(fish->Body()->GetSteering(), Vector3(0, 0, 0));
}

TEST_F(SchoolTest, AStrayIsSentBackHurriedOrTurnedByHowFarItIsAndWhereItHeads)
{
    // Two fish side by side at the origin and a third d along x, heading in or out. The school's
    // reach for three fish of length 4 is 3^(1/3) x 4 x 1.3 (7.5); ten lengths (40) is far.
    const struct {
        const char* what;
        float d;
        float heading; // x of the third fish's heading
        bool onStage, spedUp, turned;
    } cases[] = {
        {"within reach", 6, -1, false, false, false},
        {"heading in", 30, -1, false, true, false},
        {"heading out", 30, 1, false, false, true},
        {"far", 90, 1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        School school(0);
        StrongHandle<Fish> a = Make(Vector3(0, -300, 0), Vector3(0, 0, 1));
        StrongHandle<Fish> b = Make(Vector3(0, -300, 0), Vector3(0, 0, 1));
        StrongHandle<Fish> stray = Make(Vector3(c.d, -300, 0), Vector3(c.heading, 0, 0));
        for (const StrongHandle<Fish>& fish : {a, b, stray})
            school.Join(WeakHandle<Fish>(fish));
        // The first update finds the centre; going on stage needs the centre of two or more.
        school.Update(m_camera);
        EXPECT_FALSE(OnTop<kiv::sev::ItGoOnStage>(*stray));
        ExpectNear(school.Frame().Row(3), Vector3(c.d / 3, -300, 0), 1e-3f);
        if (c.onStage) {
            school.Update(m_camera);
            EXPECT_TRUE(OnTop<kiv::sev::ItGoOnStage>(*stray));
            EXPECT_FALSE(OnTop<kiv::sev::ItGoOnStage>(*a)) << "30 from the centre is not far";
            continue;
        }
        EXPECT_EQ(OnTop<kiv::sev::ItSpeedUp>(*stray), c.spedUp);
        const Vector3 steering = stray->Body()->GetSteering();
        EXPECT_EQ(steering.x < -1e-4f, c.turned) << steering.x;
        m_world->RemoveFish(a.Get());
        m_world->RemoveFish(b.Get());
        m_world->RemoveFish(stray.Get());
    }
}

TEST_F(SchoolTest, MembersKeepToTheTargetUntilTheSchoolLetsThemGo)
{
    StrongHandle<Fish> early = Make(Vector3(0, -300, 100), Vector3(0, 0, 1));
    m_school.Join(WeakHandle<Fish>(early));
    EXPECT_EQ(early->Agent().Reference(), m_world->OceanBox()->GetMatrix()) << "no target yet";

    m_school.SetTarget(BuildSchoolVolume(m_camera));
    ASSERT_NE(m_school.Target(), nullptr);
    EXPECT_EQ(early->Agent().Reference(), m_school.Target());
    StrongHandle<Fish> late = Make(Vector3(0, -300, 120), Vector3(0, 0, 1));
    m_school.Join(WeakHandle<Fish>(late));
    EXPECT_EQ(late->Agent().Reference(), m_school.Target());

    // A new target: members stop eating and keep to the box ahead of the camera as it is now.
    FoodManager food(m_world.get());
    food.Settled().push_back(Make(Vector3(0, -300, 200), Vector3(0, 0, 1)));
    FoodManager* manager = &food;
    ASSERT_TRUE(late->Agent().Controller().PushItem<kiv::sev::ItEatingFish>(&manager));
    ASSERT_TRUE(OnTop<kiv::sev::ItEatingFish>(*late));
    PlaceCamera(Vector3(500, -600, 0), Vector3(1, 0, 0));
    m_school.Retarget(m_camera);
    EXPECT_FALSE(OnTop<kiv::sev::ItEatingFish>(*late));
    const Matrix4 expected = BuildSchoolVolume(m_camera);
    for (int row = 0; row < 4; ++row)
        ExpectNear(m_school.Target()->Row(row), expected.Row(row));
    EXPECT_EQ(early->Agent().Reference(), m_school.Target());

    m_school.Release();
    EXPECT_EQ(m_school.Target(), nullptr);
    EXPECT_TRUE(m_school.Members().empty());
    EXPECT_EQ(early->Agent().Reference(), m_world->OceanBox()->GetMatrix());
    EXPECT_EQ(late->Agent().Reference(), m_world->OceanBox()->GetMatrix());
}

TEST_F(SchoolTest, ASchoolWhoseMembersAreGoneKeepsItsFrameAndTarget)
{
    StrongHandle<Fish> a = Make(Vector3(0, -300, 0), Vector3(0, 0, 1));
    StrongHandle<Fish> b = Make(Vector3(10, -300, 0), Vector3(0, 0, 1));
    m_school.SetTarget(BuildSchoolVolume(m_camera));
    m_school.Join(WeakHandle<Fish>(a));
    m_school.Join(WeakHandle<Fish>(b));
    m_school.Update(m_camera);
    const Matrix4 frame = m_school.Frame();

    m_world->RemoveFish(a.Get());
    m_world->RemoveFish(b.Get());
    a.Reset();
    b.Reset();
    m_school.Update(m_camera);
    EXPECT_TRUE(m_school.Members().empty());
    EXPECT_EQ(m_school.Count(), 0u);
    for (int row = 0; row < 4; ++row)
        ExpectNear(m_school.Frame().Row(row), frame.Row(row));
    EXPECT_NE(m_school.Target(), nullptr);
}

} // namespace
} // namespace tmtest
