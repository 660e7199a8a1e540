// The scene director's input and fish following on a null device with the shipped install folder,
// on a stepped clock: clicks that pick the fish under the cursor (or just beside it), the wheel and
// the keys, following and the next fish, spawning, the species cycle stage by stage and round,
// single-species mode.

#include "aquarium/OceanScene.h"

#include "aquarium/SpeciesNumber.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/aquarium/OceanSceneDeviceTest.h"

#include <crtrand.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <vector>

namespace tmtest {
namespace {

// Packs x into the low 16 bits and y into the high 16 bits, as mouse messages carry them: (32, 32)
// is the centre of the 64 by 64 screen.
LPARAM Point(int x, int y)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x));
}

class SceneInputTest : public OceanSceneDeviceTest {
protected:
    void SetUp() override
    {
        OceanSceneDeviceTest::SetUp();
        // A fatal failure in the base setup leaves no scene to prepare.
        if (HasFatalFailure())
            return;
        D3DSURFACE_DESC desc = {};
        desc.Width = 64;
        desc.Height = 64;
        desc.Format = D3DFMT_X8R8G8B8;
        ::testing::internal::CaptureStdout();
        m_scene->OnCreateDevice(m_device, desc, 2);
        ::testing::internal::GetCapturedStdout();
        m_scene->OnResetDevice(m_device, desc);
        // Records each stage the scene reports, in order, so tests can check the whole sequence.
        m_scene->SetStageCallback([this](int stage) { m_stages.push_back(stage); });
        PlaceCamera(Vector3(0, -300, 0), Vector3(0, 0, 1));
    }
    void PlaceCamera(const Vector3& position, const Vector3& forward)
    {
        Matrix4 placement;
        placement.SetOrientation(forward, Vector3(0, 1, 0), true);
        // Row 3 holds the translation; the orientation rows come from the forward vector with +y
        // as up.
        placement.SetRow(3, position);
        m_scene->Camera().SetPlacement(placement);
    }
    // A fish of the species in the world (in no group), its nose along +z, at position.
    StrongHandle<Fish> PutFish(int species, const Vector3& position)
    {
        StrongHandle<Fish> fish
            = m_scene->World().CreateFish(SpeciesModelPath(species).c_str(), m_scene->Device());
        EXPECT_TRUE(fish);
        Matrix4 m;
        m.SetRow(3, position);
        fish->SetMatrix(m);
        return fish;
    }
    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        m_scene->HandleMessage(nullptr, message, wParam, lParam);
    }
    // Raw pointer from the weak handle; null when nothing is followed.
    Fish* Followed() const { return m_scene->Resources().followedFish.Get(); }

    std::vector<int> m_stages;
};

TEST_F(SceneInputTest, AClickFollowsTheFishUnderTheCursorUnlessTheMouseWasDraggedAWhile)
{
    // The nearer of two fish under the cursor.
    const StrongHandle<Fish> behind = PutFish(1100, Vector3(0, -300, 400));
    // Both fish lie on the camera axis under the cursor; this one, at 200, is nearer than the one
    // at 400.
    const StrongHandle<Fish> fish = PutFish(1100, Vector3(0, -300, 200));
    const struct {
        const char* what;
        double held;
        bool moved;
        bool picks;
    } clicks[] = {
        {"quick, moved", 0.05, true, true},
        {"slow, moved", 0.2, true, false},
        {"slow, still", 0.2, false, true},
    };
    // A move after a 0.05 s hold still picks; a move after 0.2 s counts as a drag and picks
    // nothing; a 0.2 s hold without a move picks.
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        // Clearing the follow first makes a fresh pick visible.
        m_scene->Resources().SetFollowedFish(WeakHandle<Fish>());
        Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(32, 32));
        m_time->Step(c.held);
        if (c.moved)
            Send(WM_MOUSEMOVE, 0, Point(33, 32));
        Send(WM_LBUTTONUP, 0, Point(32, 32));
        EXPECT_EQ(Followed() == fish.Get(), c.picks);
    }

    // Clicking the fish followed already changes nothing, not even the follow time.
    m_time->Step(1.0);
    // The step and update give the follow timer elapsed time, so a restart would show.
    m_scene->Update();
    const IntervalTimer before = m_scene->FollowTimer();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(32, 32));
    Send(WM_LBUTTONUP, 0, Point(32, 32));
    EXPECT_EQ(Followed(), fish.Get());
    EXPECT_EQ(m_scene->FollowTimer().elapsed, before.elapsed);
}

TEST_F(SceneInputTest, AClickBesideAFishLooksAboveLeftBelowAndRightInThatOrder)
{
    // The camera's view at 200 ahead is 2 x 200 x tan(pi/8) wide: 0.015 of half of it is 1.24.
    const float unit = 200.0f * 0.41421356f;
    // The probe is placed far out of the way only to read a fish's bounds, then removed.
    const StrongHandle<Fish> probe = PutFish(1100, Vector3(0, 10000, 0));
    const BoundingBox box = *probe->GetBounds();
    m_scene->World().RemoveFish(probe.Get());
    // The box's near edge sits 0.015 of a unit from the cursor axis: the centre is shifted by the
    // box's own extent on that side.
    const Vector3 rightOfCursor(0.015f * unit - box.min.x, -300, 200);
    const Vector3 leftOfCursor(-0.015f * unit - box.max.x, -300, 200);

    const struct {
        bool left, right;
        int follows; // -1 left, 1 right, 0 none
    } cases[] = {{true, true, -1}, {false, true, 1}, {false, false, 0}};
    // With both fish present the left one wins, since left is tried before right; with only the
    // right one, it is taken; with none, nothing is followed.
    for (const auto& c : cases) {
        StrongHandle<Fish> left, right;
        if (c.left)
            left = PutFish(1100, leftOfCursor);
        if (c.right)
            right = PutFish(1100, rightOfCursor);
        m_scene->Resources().SetFollowedFish(WeakHandle<Fish>());
        Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(32, 32));
        Send(WM_LBUTTONUP, 0, Point(32, 32));
        Fish* expected = c.follows < 0 ? left.Get() : c.follows > 0 ? right.Get() : nullptr;
        EXPECT_EQ(Followed(), expected) << c.left << c.right;
        // Removing the fish leaves the next case an empty view.
        if (left)
            m_scene->World().RemoveFish(left.Get());
        if (right)
            m_scene->World().RemoveFish(right.Get());
    }
}

TEST_F(SceneInputTest, FoodDropsBesideTheCameraAndTheSchoolViewStartsItsMinuteAgain)
{
    // School view, so the school-view timer runs on each update.
    m_scene->SetFreeRoam(false);
    m_time->Step(0.05);
    m_scene->Update();
    EXPECT_GT(m_scene->SchoolViewTimer().elapsed, 0.0);
    // Dropping food restarts the school view's 60-second timer.
    EXPECT_TRUE(m_scene->DropFood());
    EXPECT_FALSE(m_scene->Roster().Food().Falling().empty());
    EXPECT_EQ(m_scene->SchoolViewTimer().elapsed, 0.0);
    EXPECT_EQ(m_scene->SchoolViewTimer().limit, 60.0);
}

TEST_F(SceneInputTest, FoodInFreeRoamLetsTheCameraHoldStillWhereItFalls)
{
    const StrongHandle<Fish> fish = PutFish(1100, Vector3(0, -300, 100));
    for (const bool freeRoam : {true, false}) {
        SCOPED_TRACE(freeRoam ? "free roam" : "school view");
        m_scene->SetFreeRoam(freeRoam);
        m_scene->Resources().SetFollowedFish(WeakHandle<Fish>(fish));
        ASSERT_EQ(Followed(), fish.Get());
        // In free roam the follow is dropped so the camera can rest where the food falls; in
        // school view the fish stays followed.
        EXPECT_TRUE(m_scene->DropFood());
        EXPECT_EQ(Followed(), freeRoam ? nullptr : fish.Get());
    }
    m_scene->World().RemoveFish(fish.Get());
}

TEST_F(SceneInputTest, TheWheelZoomsAndHeldKeysActOnEveryKeyMessage)
{
    UserCamera& camera = m_scene->Camera();
    camera.SetRadius(100.0f);
    // A wheel step of +120 multiplies the radius by 0.88 (100 to 88); -120 multiplies it by 1.12
    // (88 to 98.56).
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    EXPECT_NEAR(camera.GetRadius(), 88.0f, 1e-3f);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
    EXPECT_NEAR(camera.GetRadius(), 88.0f * 1.12f, 1e-3f);
    camera.SetRadius(10.5f);
    // At 10.5, a step in would give 9.24, under 10, so the radius is left as it was rather than
    // clamped.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    EXPECT_NEAR(camera.GetRadius(), 10.5f, 1e-3f) << "closer than 10 is refused";

    const struct {
        UINT message;
        WPARAM key;
        bool wireframe;
    } keys[] = {
        {WM_KEYDOWN, 'W', true},
        {WM_KEYDOWN, 'W', false}, // auto-repeat
        {WM_KEYDOWN, 'X', true}, // W still held
        {WM_KEYUP, 'X', false},
        {WM_SYSKEYUP, 'W', false},
        {WM_KEYDOWN, 'X', false},
    };
    // While W is held, every key message, down or up and of any key, flips wireframe; the system
    // key-up that releases W flips nothing, and X alone flips nothing.
    for (const auto& c : keys) {
        Send(c.message, c.key);
        EXPECT_EQ(m_scene->Wireframe(), c.wireframe) << c.message << " " << c.key;
    }
    // Held state follows the last message per key: W was released, X was pressed last.
    EXPECT_FALSE(m_scene->KeyDown('W'));
    EXPECT_TRUE(m_scene->KeyDown('X'));

    // D sets the scene light again.
    m_scene->Resources().lightDirection = Vector3(1, 0, 0);
    // D sets the light straight down again.
    Send(WM_KEYDOWN, 'D');
    ExpectNear(m_scene->Resources().lightDirection, Vector3(0, -1, 0));
}

TEST_F(SceneInputTest, GroupsComeLessOftenTheMoreThereAreAndNeverAtSlowFrames)
{
    // No groups, a step of 0.05 s: a chance of (0.9 - 0) x 0.05 a frame.
    SceneClock::Instance().Start(20);
    // A fixed seed makes the spawn count repeatable.
    srand(11);
    int spawned = 0;
    for (int i = 0; i < 4000; ++i) {
        if (m_scene->SpawnMaybe()) {
            ++spawned;
            // Clearing after each spawn keeps the roster at no groups, so the chance stays 0.045 a
            // frame: about 180 in 4000 frames.
            m_scene->Roster().Clear();
        }
    }
    EXPECT_GT(spawned, 120);
    EXPECT_LT(spawned, 240);

    // Six groups: no more. Frames of 0.1 s or slower: none at all.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(m_scene->Roster().Spawn(m_device, m_scene->Camera(), 0, true).Get());
    // With six groups present, none is added.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(m_scene->SpawnMaybe(), nullptr);
    m_scene->Roster().Clear();
    // A rate of 10 gives 0.1 s frames, at which no group comes.
    SceneClock::Instance().Start(10);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(m_scene->SpawnMaybe(), nullptr);
}

TEST_F(SceneInputTest, TheNextFishIsOfTheSpeciesShownLongestAgoWhenAllWereShownLately)
{
    SceneClock::Instance().Start(10); // no group comes by itself
    srand(5);
    m_scene->Roster().Spawn(m_device, m_scene->Camera(), 1100, true);
    m_scene->Roster().Spawn(m_device, m_scene->Camera(), 2300, true);
    // The first species' key comes from its name through SpeciesKey; the second is used as the
    // number itself.
    const int keys[] = {SpeciesKey("KQ1100"), 2300};
    for (int call = 0; call < 12; ++call) {
        const std::list<int> before = m_scene->RecentSpecies();
        const bool changed = m_scene->FollowNextFish();
        const std::list<int>& after = m_scene->RecentSpecies();
        // The recent-species list holds at most five entries.
        EXPECT_LE(after.size(), 5u);
        ASSERT_FALSE(after.empty());
        const int chosen = after.back();
        ASSERT_NE(Followed(), nullptr);
        // Only when the follow changed must the followed fish be of the chosen species.
        if (changed) {
            EXPECT_EQ(Followed()->Agent().SpeciesKey(), chosen);
        }
        // Both shown lately: the one whose first place among the recent ones is earlier.
        const auto first = [&before](int key) {
            return std::distance(before.begin(), std::find(before.begin(), before.end(), key));
        };
        // A distance equal to the list's size means the species is not among the recent ones.
        if (first(keys[0]) < static_cast<long>(before.size())
            && first(keys[1]) < static_cast<long>(before.size())) {
            EXPECT_EQ(chosen, first(keys[0]) < first(keys[1]) ? keys[0] : keys[1]) << "call " << call;
        }
    }
}

TEST_F(SceneInputTest, TheSpeciesCycleGoesStageByStageAndRound)
{
    // Leaving single-species mode starts the cycle at stage 1.
    m_scene->SetSingleSpeciesMode(0);
    TextureHandle rocks[10];
    for (int stage = 1; stage <= 10; ++stage) {
        if (stage > 1) {
            ASSERT_TRUE(m_scene->AdvanceSpeciesCycle());
        }
        // The tenth stage goes round to stage 1.
        const int expected = stage == 10 ? 1 : stage;
        ASSERT_EQ(m_scene->CycleStage(), expected);
        EXPECT_EQ(m_stages.back(), expected);
        rocks[stage - 1] = m_scene->Resources().sand.RockTexture();
        // A group of the stage's species comes beside the camera and is followed.
        ASSERT_NE(Followed(), nullptr);
        const int species = SpeciesNumberFromName(Followed()->GetName());
        // A species fits a stage when its hundreds digit is at least the stage and its thousands
        // digit at most it: 2300 fits stages 2 and 3.
        EXPECT_GE((species % 1000) / 100, expected) << species;
        EXPECT_LE(species / 1000, expected) << species;
        EXPECT_EQ(m_scene->GetFollowedSpecies(), static_cast<unsigned>(species));
        const int eligible = m_scene->Roster().CountEligible(expected, expected);
        EXPECT_EQ(m_scene->CycleTimer().elapsed, 0.0);
        // The stage lasts 40 s for each eligible species, give or take a quarter.
        EXPECT_GE(m_scene->CycleTimer().limit, 40.0 * eligible * 0.75 - 1e-3);
        EXPECT_LE(m_scene->CycleTimer().limit, 40.0 * eligible * 1.25 + 1e-3);
        if (stage == 10) {
            // Round again: every group but the new one left.
            int withMembers = 0;
            // Going round clears the old groups; only the new one keeps members.
            for (const std::unique_ptr<FishGroup>& group : m_scene->Roster().Groups())
                withMembers += group->Members().empty() ? 0 : 1;
            EXPECT_EQ(withMembers, 1);
        }
    }
    EXPECT_EQ(m_stages, (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
    // The rocks change with every third stage.
    EXPECT_EQ(rocks[0].Get(), rocks[2].Get());
    EXPECT_NE(rocks[2].Get(), rocks[3].Get());
    EXPECT_NE(rocks[5].Get(), rocks[6].Get());
    EXPECT_EQ(rocks[9].Get(), rocks[0].Get());
}

TEST_F(SceneInputTest, WithoutEligibleSpeciesTheCycleWaitsAFollowTimeBeforeTryingAgain)
{
    // An enabled list with only 9999 leaves no species eligible for any stage.
    const int32_t none[] = {9999};
    m_scene->Roster().SetEnabledList(none, 1);
    m_scene->SetFollowInterval(20.0f);
    EXPECT_FALSE(m_scene->AdvanceSpeciesCycle());
    EXPECT_TRUE(m_stages.empty());
    // A failed advance reports no stage and leaves the cycle timer's limit at 0.
    EXPECT_EQ(m_scene->CycleTimer().limit, 0.0);

    // The tour finds the follow time and the stage over: one try, then a follow time's wait.
    m_scene->SetAutoSwitchFish(false);
    m_time->Step(0.05);
    m_scene->Update();
    // After one failed try, the cycle waits the whole follow interval of 20 s.
    EXPECT_EQ(m_scene->CycleTimer().limit, 20.0);
    const double waited = m_scene->CycleTimer().elapsed;
    m_time->Step(0.05);
    m_scene->Update();
    // The wait keeps counting on later updates, while still nothing is followed and no group
    // exists.
    EXPECT_GT(m_scene->CycleTimer().elapsed, waited);
    EXPECT_EQ(Followed(), nullptr);
    EXPECT_TRUE(m_scene->Roster().Groups().empty());
}

TEST_F(SceneInputTest, InSingleSpeciesModeTheCatalogueChoosesTheSpecies)
{
    EXPECT_EQ(m_scene->GetFollowedSpecies(), 0u);
    m_scene->SetSingleSpeciesMode(1);
    // In single-species mode the cycle does not advance.
    EXPECT_FALSE(m_scene->AdvanceSpeciesCycle());

    m_scene->ShowSpecies(4600);
    EXPECT_EQ(m_scene->RequestedSpecies(), 4600);
    EXPECT_EQ(m_scene->GetFollowedSpecies(), 4600u);
    const size_t groups = m_scene->Roster().Groups().size();
    // Asking again for a species already followed adds no group.
    m_scene->ShowSpecies(4600);
    EXPECT_EQ(m_scene->Roster().Groups().size(), groups) << "one of that species is followed already";

    const int32_t tank[] = {1100, 2300};
    // With the last flag false the list sets the enabled species, with true the present ones;
    // either way the chosen species, 2300, is followed.
    EXPECT_EQ(m_scene->SetFishList(tank, 2, 2300, false), 0);
    EXPECT_EQ(m_scene->Roster().Enabled(), (std::vector<int> {1100, 2300}));
    EXPECT_EQ(m_scene->GetFollowedSpecies(), 2300u);
    EXPECT_EQ(m_scene->SetFishList(tank, 2, 2300, true), 0);
    EXPECT_EQ(m_scene->Roster().Present(), (std::vector<int> {1100, 2300}));

    // Out of single-species mode, the cycle starts again at its first stage.
    m_scene->SetSingleSpeciesMode(0);
    // The restart reports stage 1 exactly once.
    EXPECT_EQ(m_scene->CycleStage(), 1);
    EXPECT_EQ(m_stages, (std::vector<int> {1}));
}

} // namespace
} // namespace tmtest
