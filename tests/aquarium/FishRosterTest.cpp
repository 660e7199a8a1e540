// The fish roster on a fish folder of fixture species: the folder scan and its messages, species
// matched to their packages by number, eligibility by stage, the choice that avoids the species
// shown last, groups entering beside the camera, living and leaving, held while followed, picks
// that skip groups without members, feeding, and a tank without species.

#include "aquarium/FishRoster.h"

#include "aquarium/Fish.h"
#include "aquarium/ItEatingFish.h"
#include "aquarium/ItFollowMom.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SceneObject.h"
#include "aquarium/SpeciesNumber.h"
#include "tests/aquarium/FishFolder.h"

#include <crtrand.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tmtest {
namespace {

RawBlock Block(int groupCount, bool young = false, bool refusesPellets = false)
{
    RawBlock block;
    std::memcpy(block.bytes + 68, &groupCount, 4);
    block.Byte(141, young ? 1 : 0);
    block.Byte(128, refusesPellets ? 1 : 0);
    return block;
}

std::vector<Fish*> Live(const FishGroup::FishList& list)
{
    std::vector<Fish*> fish;
    for (const WeakHandle<Fish>& handle : list) {
        if (handle.Get())
            fish.push_back(handle.Get());
    }
    return fish;
}

bool InWorld(const OceanWorld& world, const Fish* fish)
{
    for (const StrongHandle<Fish>& handle : world.Fishes()) {
        if (handle.Get() == fish)
            return true;
    }
    return false;
}

class FishRosterTest : public FishFolderTest {
protected:
    // The world, a roster on it, the fish folder scanned and loaded, every present species enabled.
    void Scan()
    {
        MakeWorld();
        m_roster = std::make_unique<FishRoster>(m_world.get());
        m_roster->ScanAndLoad(m_device);
        m_roster->SetEnabledList(nullptr, 0);
    }
    void TearDown() override
    {
        m_roster.reset();
        FishFolderTest::TearDown();
    }
    // One frame of smoothed step dt for the roster.
    void Frame(double dt)
    {
        m_time->Step(dt);
        m_roster->Update(m_camera, m_camera.GetFrustum(false));
    }
    FishGroup& OnlyGroup()
    {
        EXPECT_EQ(m_roster->Groups().size(), 1u);
        return *m_roster->Groups().front();
    }

    std::unique_ptr<FishRoster> m_roster;
};

TEST_F(FishRosterTest, TheScanTakesKqPackagesOfAnyCaseAndSaysWhereItLooked)
{
    AddFile("fish/KQ1100.kmf");
    AddFile("fish/kq1203.KMF");
    AddFile("fish/Kq2302.kmf");
    AddFile("fish/kqfoo.kmf");
    AddFile("fish/notes.txt");
    AddFile("fish/readme.kmf");
    AddFile("fish/KQ5.kmf.bak");
    std::filesystem::create_directories(m_folder.file("fish/KQ9.kmf"));
    // ".\fish\" and this name make 260 characters: no room for the end of a path.
    AddFile("fish/KQ" + std::string(247, '1') + ".kmf");

    ::testing::internal::CaptureStdout();
    const std::vector<std::string> names = FishRoster::ScanFishFolder("./fish");
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(names,
        (std::vector<std::string> {
            ".\\fish\\KQ1100.kmf", ".\\fish\\Kq2302.kmf", ".\\fish\\kq1203.KMF", ".\\fish\\kqfoo.kmf"}));
    EXPECT_EQ(said, "\nIn directory: " + std::filesystem::current_path().string() + "/./fish\n\n");

    const struct {
        const char* folder;
        const char* said;
    } elsewhere[]
        = {{"./nothing", "\nNot found: ./nothing\n"}, {"fish/notes.txt", "\nFound: fish/notes.txt\n"}};
    for (const auto& c : elsewhere) {
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(FishRoster::ScanFishFolder(c.folder).empty());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.said);
    }
}

TEST_F(FishRosterTest, EntriesThatAreNoPackageFilesAreSkippedWhateverTheirStatus)
{
    AddFile("fish/KQ1100.kmf");
    AddFile("fish/kq1203.kmf");
    // A link to a package is the package.
    std::filesystem::create_symlink("KQ1100.kmf", m_folder.file("fish/KQ2302.kmf"));
    // Entries named like packages that are none: a link loop (also under names that sort first and
    // last), a link whose target cannot be looked at (a name too long for the file system stands in
    // for a target the user may not read, which root could), a dangling link and a socket.
    const std::string tooLong(300, 'x');
    const struct {
        const char* name;
        std::string target;
    } links[] = {{"KQ3301.kmf", "KQ3302.kmf"}, {"KQ3302.kmf", "KQ3301.kmf"}, {"aaA", "aaB"}, {"aaB", "aaA"},
        {"zzA", "zzB"}, {"zzB", "zzA"}, {"KQ4401.kmf", tooLong + "/KQ1100.kmf"}, {"KQ5501.kmf", "gone.kmf"}};
    for (const auto& link : links)
        std::filesystem::create_symlink(link.target, m_folder.file(std::string("fish/") + link.name));
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = m_folder.file("fish/KQ6601.kmf");
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    ::testing::internal::CaptureStdout();
    const std::vector<std::string> names = FishRoster::ScanFishFolder("./fish");
    ::testing::internal::GetCapturedStdout();
    close(socketFd);
    EXPECT_EQ(names,
        (std::vector<std::string> {".\\fish\\KQ1100.kmf", ".\\fish\\KQ2302.kmf", ".\\fish\\kq1203.kmf"}));
}

TEST_F(FishRosterTest, SpeciesAreTheirPackagesNumbersAndEachStageHasItsOwn)
{
    for (const char* stem : {"KQ1100", "KQ1203", "KQ2302", "KQ3404"})
        AddSpecies(stem);
    AddFile("fish/KQ8800.kmf"); // no model in it
    AddFile("fish/kqfoo.kmf"); // no species number
    AddFile("fish/notes.txt");
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(m_roster->Present(), (std::vector<int> {1100, 1203, 2302, 3404, 8800}));
    EXPECT_EQ(m_roster->Eligible(), m_roster->Present());
    // Loading left no fish in the world.
    EXPECT_TRUE(m_world->Fishes().empty());

    // Species ABCD swims from stage A up to stage B.
    const struct {
        int stage;
        std::vector<int> eligible;
    } stages[] = {
        {1, {1100, 1203}}, {2, {1203, 2302}}, {3, {2302, 3404}}, {4, {3404}}, {5, {}}, {8, {8800}}, {9, {}}};
    for (const auto& c : stages) {
        EXPECT_EQ(m_roster->CountEligible(c.stage, c.stage), static_cast<int>(c.eligible.size()));
        EXPECT_EQ(m_roster->Eligible(), c.eligible) << "stage " << c.stage;
    }
    // Stage 8 has only the package that gives no fish: no group.
    m_roster->CountEligible(8, 8);
    EXPECT_FALSE(m_roster->Spawn(m_device, m_camera, 8800, true).Get());
    EXPECT_TRUE(m_roster->Groups().empty());

    // Lists name species by number; numbers without a package, 0 and repeats drop out.
    const int32_t enabled[] = {1203, 9999, 0, 1203, 3404};
    m_roster->SetEnabledList(enabled, 5);
    EXPECT_EQ(m_roster->Enabled(), (std::vector<int> {1203, 3404}));
    EXPECT_EQ(m_roster->Eligible(), m_roster->Enabled());
    const int32_t present[] = {3404, 1100, 5};
    m_roster->SetPresentList(present, 3);
    EXPECT_EQ(m_roster->Present(), (std::vector<int> {3404, 1100}));
    EXPECT_EQ(m_roster->Enabled(), m_roster->Present());
    m_roster->SetEnabledList(nullptr, 0);
    EXPECT_EQ(m_roster->Eligible(), m_roster->Present());
}

TEST_F(FishRosterTest, EachSpeciesIsReadOnceAndItsFishAreCopies)
{
    AddSpecies("KQ1900");
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();
    // A longer model now lies where the species was read: the fish still come from the first.
    AddSpecies("KQ1900", RawBlock(), 10);
    Fish* fish = m_roster->Spawn(m_device, m_camera, 1900, true).Get();
    ASSERT_NE(fish, nullptr);
    EXPECT_FLOAT_EQ(fish->Agent().Length(), 4.0f);
}

TEST_F(FishRosterTest, AChoiceAvoidsTheSpeciesShownLastAndARequestOutsideTheStageIsChosenFor)
{
    for (const char* stem : {"KQ1100", "KQ1203", "KQ1900", "KQ2302", "KQ3404", "KQ4600"})
        AddSpecies(stem);
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();
    const int32_t enabled[] = {1100, 1203, 1900, 2302, 3404};
    m_roster->SetEnabledList(enabled, 5);
    for (int species : enabled)
        m_roster->Spawn(m_device, m_camera, species, false);
    EXPECT_EQ(m_roster->Recent(), (std::list<int> {1100, 1203, 1900, 2302, 3404}));

    // Tries that draw C (shown third to last) and then D (shown later): D is taken, C was only
    // kept in mind.
    unsigned seed = 1;
    for (;; ++seed) {
        srand(seed);
        const int first = rand() % 5;
        const int second = rand() % 5;
        if (first == 2 && second == 3)
            break;
    }
    srand(seed);
    Fish* fish = m_roster->Spawn(m_device, m_camera, 0, false).Get();
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(SpeciesNumberFromName(fish->GetName()), 2302);
    EXPECT_EQ(m_roster->Recent(), (std::list<int> {1203, 1900, 2302, 3404, 2302}));

    // 4600 is not eligible: some eligible species comes instead.
    m_roster->CountEligible(1, 1);
    for (int i = 0; i < 5; ++i) {
        fish = m_roster->Spawn(m_device, m_camera, 4600, false).Get();
        ASSERT_NE(fish, nullptr);
        const int number = SpeciesNumberFromName(fish->GetName());
        EXPECT_TRUE(number == 1100 || number == 1203 || number == 1900) << number;
    }
}

TEST_F(FishRosterTest, AGroupEntersBesideTheCameraWithItsSpeciesCount)
{
    AddSpecies("KQ1100", Block(1));
    AddSpecies("KQ1203", Block(4));
    AddSpecies("KQ1900", Block(1, true));
    AddSpecies("KQ2300", Block(1 << 30));
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();

    const struct {
        int species;
        size_t fewest, most;
    } counts[] = {{1100, 1, 1}, {1203, 2, 6}, {1900, 3, 5}, {2300, 1, FishGroup::kMaxFish}};
    for (const auto& c : counts) {
        for (int i = 0; i < 4; ++i) {
            srand(static_cast<unsigned>(100 + i));
            const WeakHandle<Fish> first = m_roster->Spawn(m_device, m_camera, c.species, true);
            ASSERT_TRUE(first.Get());
            const FishGroup& group = *m_roster->Groups().back();
            EXPECT_EQ(group.SpeciesNumber(), c.species);
            EXPECT_EQ(group.ModelPath(), SpeciesModelPath(c.species));
            EXPECT_EQ(group.Members().front().Get(), first.Get());
            EXPECT_GE(group.Members().size(), c.fewest) << c.species;
            EXPECT_LE(group.Members().size(), c.most) << c.species;
            EXPECT_GE(group.LifeTimer().limit, 20.0);
            EXPECT_LE(group.LifeTimer().limit, 40.0);
            for (Fish* fish : Live(group.Members())) {
                // Just out of sight beside the camera, level, within the water.
                const Vector3 d = fish->GetMatrix().Row(3) - m_camera.GetPosition();
                EXPECT_LT(d.Length(), 60.0f) << c.species;
                EXPECT_GT(std::fabs(d.x), 1.0f) << c.species;
                EXPECT_NEAR(fish->GetMatrix().Row(2).y, 0.0f, 1e-5f);
                EXPECT_LE(fish->GetMatrix()._42, -100.0f);
                EXPECT_GE(fish->GetMatrix()._42, -1100.0f);
            }
        }
    }
    // The young follow their mother at a fifth to two fifths of her size.
    for (const std::unique_ptr<FishGroup>& group : m_roster->Groups()) {
        if (group->SpeciesNumber() != 1900)
            continue;
        const std::vector<Fish*> fish = Live(group->Members());
        EXPECT_EQ(fish[0]->Agent().Length(), 4.0f);
        for (size_t i = 1; i < fish.size(); ++i) {
            EXPECT_GE(fish[i]->Agent().Length(), 0.8f - 1e-5f);
            EXPECT_LE(fish[i]->Agent().Length(), 1.6f + 1e-5f);
            ASSERT_TRUE(fish[i]->Agent().TopItem());
            EXPECT_TRUE(TypeTest<kiv::sev::ItFollowMom>(*fish[i]->Agent().TopItem()));
        }
    }
}

// Nobody waits for the rest of a group on the way out: with Esc, the close or the quit request
// waiting, the group stops at its first fish.
TEST_F(FishRosterTest, AGroupStopsLoadingWhenTheUserLeaves)
{
    AddSpecies("KQ2300", Block(1 << 30));
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();
    for (const UINT leaving : {UINT(WM_KEYDOWN), UINT(WM_CLOSE), UINT(WM_QUIT)}) {
        SCOPED_TRACE(leaving);
        if (leaving == WM_QUIT)
            PostQuitMessage(0);
        else
            PostThreadMessageA(GetCurrentThreadId(), leaving, leaving == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
        ASSERT_TRUE(m_roster->Spawn(m_device, m_camera, 2300, true).Get());
        EXPECT_EQ(m_roster->Groups().back()->Members().size(), 1u);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { }
    }
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
    ASSERT_TRUE(m_roster->Spawn(m_device, m_camera, 2300, true).Get());
    EXPECT_EQ(m_roster->Groups().back()->Members().size(), size_t(FishGroup::kMaxFish)) << "another key";
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { }
}

TEST_F(FishRosterTest, AGroupKeepsItsFishForHalfItsLifeThenLetsThemLeaveTheView)
{
    AddSpecies("KQ1100", Block(3));
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_roster->Spawn(m_device, m_camera, 1100, false).Get());
    FishGroup& group = OnlyGroup();
    group.LifeTimer().limit = 20.0;
    std::vector<Fish*> fish = Live(group.Members());
    ASSERT_GE(fish.size(), 2u);

    // Members keep to the group's box ahead of the camera.
    Frame(0.05);
    for (Fish* f : fish)
        EXPECT_EQ(f->Agent().Reference(), &group.Volume());
    EXPECT_NEAR(group.Volume()._42, (-200.0f - 1500.0f) / 2.0f, 1e-3f);

    // Behind the camera and far from it: kept in the first half of the group's life...
    Matrix4 behind;
    behind.SetRow(3, Vector3(0, -300, -1000));
    fish[0]->SetMatrix(behind);
    Frame(0.05);
    EXPECT_TRUE(InWorld(*m_world, fish[0]));
    // ... taken out at once in the second.
    group.LifeTimer().elapsed = 11.0;
    fish[0]->SetMatrix(behind);
    Frame(0.05);
    EXPECT_FALSE(InWorld(*m_world, fish[0]));
    EXPECT_EQ(group.Members().size(), fish.size() - 1);

    // When its life is over every member leaves: back in the scene's box, out as soon as it is out
    // of view; then the group goes.
    group.LifeTimer().elapsed = 20.0;
    Frame(0.05);
    EXPECT_TRUE(group.Members().empty());
    ASSERT_EQ(group.Leaving().size(), fish.size() - 1);
    Fish* leaving = group.Leaving().front().Get();
    EXPECT_EQ(leaving->Agent().Reference(), m_world->OceanBox()->GetMatrix());
    Matrix4 inView;
    inView.SetRow(3, Vector3(0, -300, 500));
    for (const WeakHandle<Fish>& handle : group.Leaving())
        handle.Get()->SetMatrix(inView);
    Frame(0.05);
    EXPECT_EQ(group.Leaving().size(), fish.size() - 1);
    for (const WeakHandle<Fish>& handle : group.Leaving())
        handle.Get()->SetMatrix(behind);
    Frame(0.05);
    EXPECT_TRUE(m_roster->Groups().empty());
    EXPECT_TRUE(m_world->Fishes().empty());
}

TEST_F(FishRosterTest, AFollowedFishsGroupStaysAndGoesTenSecondsAfterItIsLetGo)
{
    AddSpecies("KQ1100", Block(2));
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();
    Fish* fish = m_roster->Spawn(m_device, m_camera, 1100, true).Get();
    ASSERT_NE(fish, nullptr);
    FishGroup& group = OnlyGroup();

    m_roster->HoldGroupOf(fish);
    EXPECT_EQ(group.LifeTimer().limit, static_cast<double>(FLT_MAX));
    for (int i = 0; i < 50; ++i)
        Frame(0.1);
    EXPECT_FALSE(group.Members().empty());

    m_roster->ReleaseGroupOf(fish);
    EXPECT_EQ(group.LifeTimer().elapsed, 0.0);
    EXPECT_EQ(group.LifeTimer().limit, 10.0);
    for (int i = 0; i < 95; ++i)
        Frame(0.1);
    EXPECT_FALSE(group.Members().empty());
    for (int i = 0; i < 10; ++i)
        Frame(0.1);
    EXPECT_TRUE(m_roster->Groups().empty() || group.Members().empty());
}

TEST_F(FishRosterTest, PicksSkipGroupsWithoutMembersAndAGroupDropsItsDeadFirst)
{
    AddSpecies("KQ1100", Block(3));
    AddSpecies("KQ2300", Block(2));
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();

    // Nothing to pick from: no groups, then groups whose fish are all leaving.
    EXPECT_FALSE(m_roster->PickRandomFish(-1.0f).Get());
    EXPECT_FALSE(m_roster->PickFishOfSpecies(2300).Get());
    m_roster->Spawn(m_device, m_camera, 1100, true);
    m_roster->Spawn(m_device, m_camera, 2300, true);
    m_roster->ExpireAllGroups();
    EXPECT_FALSE(m_roster->PickRandomFish(-1.0f).Get());
    EXPECT_FALSE(m_roster->PickFishOfSpecies(2300).Get());

    // One group with members among them.
    Fish* first = m_roster->Spawn(m_device, m_camera, 2300, true).Get();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 20; ++i) {
        Fish* picked = m_roster->PickRandomFish(-1.0f).Get();
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->Agent().SpeciesKey(), 2300);
    }
    EXPECT_FALSE(m_roster->PickRandomFish(100.0f).Get()) << "no fish is that long";
    EXPECT_EQ(m_roster->PickFishOfSpecies(2300).Get()->Agent().SpeciesKey(), 2300);
    EXPECT_FALSE(m_roster->PickFishOfSpecies(first->Agent().SpeciesKey() + 1).Get());

    // The first member leaves the world: the group goes on with the others.
    FishGroup& group = *m_roster->Groups().back();
    const size_t members = group.Members().size();
    m_world->RemoveFish(first);
    Frame(0.05);
    EXPECT_EQ(group.Members().size(), members - 1);
    for (Fish* fish : Live(group.Members()))
        EXPECT_EQ(fish->Agent().Reference(), &group.Volume());
}

TEST_F(FishRosterTest, FoodSendsTheGroupsAfterItButForSpeciesThatRefusePellets)
{
    AddSpecies("KQ1100", Block(2));
    AddSpecies("KQ5700", Block(2, false, true));
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();
    m_roster->Spawn(m_device, m_camera, 1100, true);
    m_roster->Spawn(m_device, m_camera, 5700, true);
    m_roster->ExpireAllGroups();
    m_roster->Spawn(m_device, m_camera, 1100, true);

    SceneClock::Instance().Start(50);
    m_roster->DropFood(m_device, m_camera);
    EXPECT_EQ(m_roster->Food().Falling().size(), 50u);
    for (const std::unique_ptr<FishGroup>& group : m_roster->Groups()) {
        const bool feeds = group->SpeciesNumber() == 1100;
        for (const FishGroup::FishList* list : {&group->Members(), &group->Leaving()}) {
            for (Fish* fish : Live(*list)) {
                const StrongHandle<BehaviourItem> top = fish->Agent().TopItem();
                EXPECT_EQ(top && TypeTest<kiv::sev::ItEatingFish>(*top), feeds) << group->SpeciesNumber();
            }
        }
    }

    // The food is gone: every group stops eating.
    for (const StrongHandle<Fish>& pellet : m_roster->Food().Falling())
        m_world->RemoveFish(pellet.Get());
    m_roster->Food().FinishDrop();
    Frame(0.02);
    for (const std::unique_ptr<FishGroup>& group : m_roster->Groups()) {
        for (const FishGroup::FishList* list : {&group->Members(), &group->Leaving()}) {
            for (Fish* fish : Live(*list)) {
                const StrongHandle<BehaviourItem> top = fish->Agent().TopItem();
                EXPECT_FALSE(top && TypeTest<kiv::sev::ItEatingFish>(*top));
            }
        }
    }
}

TEST_F(FishRosterTest, AnEmptyFishFolderGivesAnEmptyButWorkingTank)
{
    ::testing::internal::CaptureStdout();
    Scan();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m_roster->Names().empty());
    EXPECT_TRUE(m_roster->Present().empty());
    EXPECT_TRUE(m_roster->Eligible().empty());
    EXPECT_EQ(m_roster->CountEligible(1, 1), 0);
    EXPECT_FALSE(m_roster->Spawn(m_device, m_camera, 0, true).Get());
    EXPECT_FALSE(m_roster->PickRandomFish(-1.0f).Get());
    m_roster->DropFood(m_device, m_camera);
    Frame(0.05);
    EXPECT_TRUE(m_roster->Groups().empty());
}

} // namespace
} // namespace tmtest
