// The food: how many pellets a drop makes at each frame step and how many may be there at once,
// where they appear, the falling batch settling, and settled pellets leaving the world once they
// are out of view, eaten or sunk to the sand.

#include "aquarium/FoodManager.h"

#include "aquarium/OceanWorld.h"
#include "aquarium/SceneObject.h"
#include "aquarium/ViewVolumes.h"
#include "tests/aquarium/FishFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tmtest {
namespace {

std::vector<Fish*> Held(const FoodManager::PelletList& pellets)
{
    std::vector<Fish*> fish;
    for (const StrongHandle<Fish>& pellet : pellets)
        fish.push_back(pellet.Get());
    return fish;
}

class FoodManagerTest : public FishFolderTest {
protected:
    void SetUp() override
    {
        FishFolderTest::SetUp();
        MakeWorld();
        m_food = std::make_unique<FoodManager>(m_world.get());
    }
    void TearDown() override
    {
        m_food.reset();
        FishFolderTest::TearDown();
    }
    // A drop with the smoothed frame step set to dt.
    bool Drop(double dt)
    {
        SceneClock::Instance().Start(1.0 / dt);
        return m_food->DropFood(m_device, m_camera);
    }
    size_t Pellets() const { return m_food->Falling().size() + m_food->Settled().size(); }
    void Frame(double dt)
    {
        m_time->Step(dt);
        m_food->Update(m_camera.GetFrustum(false));
    }

    std::unique_ptr<FoodManager> m_food;
};

TEST_F(FoodManagerTest, ADropMakesFewerPelletsWhenFramesAreSlowAndNeverTooMany)
{
    const struct {
        std::vector<double> before; // the steps of earlier drops
        double dt;
        bool dropped;
        size_t added;
    } cases[] = {
        {{}, 0.02, true, 50},
        {{}, 0.04, true, 30},
        {{0.04, 0.04, 0.04, 0.02}, 0.02, true, 10}, // 140 there, room for 10
        {{0.04, 0.04, 0.04, 0.04}, 0.04, true, 30}, // 120 there: the cap is 150 up to 0.05 s
        {{0.06}, 0.06, false, 0}, // 30 there: slow frames allow 30 at most
        {{0.04, 0.04, 0.04, 0.02, 0.02}, 0.02, false, 0},
    };
    for (const auto& c : cases) {
        m_food = std::make_unique<FoodManager>(m_world.get());
        for (double dt : c.before)
            ASSERT_TRUE(Drop(dt));
        const size_t before = Pellets();
        EXPECT_EQ(Drop(c.dt), c.dropped) << before << " at " << c.dt;
        EXPECT_EQ(Pellets() - before, c.added) << before << " at " << c.dt;
        if (c.dropped) {
            EXPECT_EQ(m_food->Falling().size(), c.added);
        }
    }
}

TEST_F(FoodManagerTest, PelletsAppearBesideTheCameraFacingItsWay)
{
    PlaceCamera(Vector3(100, -400, 200), Vector3(0.6f, -0.2f, 0.8f));
    ASSERT_TRUE(Drop(0.02));
    ASSERT_EQ(m_food->Falling().size(), 50u);
    const Matrix4& M = m_camera.GetPlacement();
    const float spread = 0.5f * std::cbrt(50.0f);
    int right = 0, left = 0;
    for (const StrongHandle<Fish>& pellet : m_food->Falling()) {
        const float L = pellet->Agent().Length();
        ASSERT_GT(L, 0.0f);
        const Matrix4& m = pellet->GetMatrix();
        for (int row = 0; row < 3; ++row)
            ExpectNear(m.Row(row), M.Row(row));
        const Vector3 d = m.Row(3) - M.Row(3);
        const float across = d.Dot(M.Row(0)), up = d.Dot(M.Row(1)), ahead = d.Dot(M.Row(2));
        // The cloud's centre lies 50 to one side; all pellets of a drop on the same side.
        (across > 0 ? right : left) += 1;
        EXPECT_LE(std::fabs(std::fabs(across) - 50.0f), L * spread + 1e-3f);
        EXPECT_LE(std::fabs(up), L * spread + 1e-3f);
        EXPECT_LE(ahead, 1e-3f);
        EXPECT_GE(ahead, -L * spread - 1e-3f);
    }
    EXPECT_TRUE(right == 0 || left == 0);
}

TEST_F(FoodManagerTest, ABatchFallsThirtySecondsOrUntilTheNextDrop)
{
    ASSERT_TRUE(Drop(0.04));
    const Matrix4 volume = BuildFoodVolume(m_camera);
    m_food->SetVolume(volume);
    for (const StrongHandle<Fish>& pellet : m_food->Falling())
        EXPECT_EQ(pellet->Agent().Reference(), &m_food->Volume());
    const std::vector<Fish*> first = Held(m_food->Falling());

    // 10 s later a second drop: the first batch settles at once and a new 30 s begins.
    for (int i = 0; i < 250; ++i)
        Frame(0.04);
    ASSERT_NE(m_food->DropTimer(), nullptr);
    EXPECT_NEAR(m_food->DropTimer()->elapsed, 10.0, 0.05);
    ASSERT_TRUE(Drop(0.04));
    EXPECT_EQ(Held(m_food->Settled()), first);
    EXPECT_EQ(m_food->DropTimer()->elapsed, 0.0);
    EXPECT_EQ(m_food->DropTimer()->limit, 30.0);
    for (Fish* pellet : first)
        EXPECT_EQ(pellet->Agent().Reference(), m_world->OceanBox()->GetMatrix());

    // The second batch settles when its 30 s are up.
    for (int i = 0; i < 740; ++i)
        Frame(0.04);
    EXPECT_EQ(m_food->Falling().size(), 30u);
    for (int i = 0; i < 20; ++i)
        Frame(0.04);
    EXPECT_TRUE(m_food->Falling().empty());
    EXPECT_EQ(m_food->DropTimer(), nullptr);
    // Dropped beside the camera, out of its view: once settled, they leave.
    EXPECT_TRUE(m_food->Settled().empty());
    EXPECT_TRUE(m_world->Fishes().empty());
}

TEST_F(FoodManagerTest, SettledPelletsLeaveOnceOutOfViewEatenOrOnTheSand)
{
    ASSERT_TRUE(Drop(0.04));
    m_food->FinishDrop();
    ASSERT_EQ(m_food->Settled().size(), 30u);
    // Watched, not held: a pellet let go of is gone.
    std::vector<WeakHandle<Fish>> pellets;
    for (const StrongHandle<Fish>& pellet : m_food->Settled())
        pellets.emplace_back(pellet);

    // In view they stay.
    for (size_t i = 0; i < pellets.size(); ++i) {
        Matrix4 m;
        m.SetRow(3, Vector3(static_cast<float>(i) * 10.0f - 150.0f, -320.0f, 400.0f));
        pellets[i].Get()->SetMatrix(m);
    }
    Frame(0.04);
    EXPECT_EQ(m_food->Settled().size(), 30u);

    // Ten are eaten (taken out of the world by someone else); ten sink down to the sand below the
    // view; the others stay in view.
    for (size_t i = 0; i < 10; ++i)
        m_world->RemoveFish(pellets[i].Get());
    for (int step = 0; step < 20; ++step) {
        for (size_t i = 10; i < 20; ++i) {
            Fish* pellet = pellets[i].Get();
            if (!pellet)
                continue;
            Matrix4 m = pellet->GetMatrix();
            m._42 = std::max(m._42 - 60.0f, -1195.0f);
            pellet->SetMatrix(m);
        }
        Frame(0.04);
    }
    for (size_t i = 0; i < 20; ++i)
        EXPECT_FALSE(pellets[i].Get()) << i;
    EXPECT_EQ(m_food->Settled().size(), 10u);
    EXPECT_EQ(m_world->Fishes().size(), 10u);

    // The camera turns away: none is left behind.
    PlaceCamera(Vector3(0, -300, 0), Vector3(0, 0, -1));
    Frame(0.04);
    EXPECT_TRUE(m_food->Settled().empty());
    EXPECT_TRUE(m_world->Fishes().empty());
}

} // namespace
} // namespace tmtest
