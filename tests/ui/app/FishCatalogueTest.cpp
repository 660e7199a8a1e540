// The fish catalogue on a fixture fish folder: which packs become species (two numbers never do, a
// broken pack does not), each species' icon, picture, name and description, and the tank: random
// slots, the last and the selected fish kept, a restore run twice, the "all species" fill with
// fewer than 24 species, and every change told to the scene.

#include "app/ProgramEntry.h"
#include "platform/win32/HostPath.h"
#include "services/UserSetRecord.h"
#include "tests/support/OverlayBed.h"
#include "tests/support/RecordingFont.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

namespace tmtest {
namespace {
namespace fish_catalogue_test {

// A model pack that passes the pack probe: an empty header name and one entry.
std::string Pack()
{
    std::vector<uint8_t> bytes;
    std::string error;
    packtool::BuildPack(
        "", {{"KQ.att", std::vector<uint8_t>(8, 1), packtool::EntryForm::Plain}}, false, &bytes, &error);
    return std::string(bytes.begin(), bytes.end());
}

class FishCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string fish = m_dir.file("Fish") + "/";
        const std::string shipped = OverlayBed::InstallFolder() + "/fish/";
        std::filesystem::create_directories(fish);
        // 1100: everything; 1203: no picture, long texts; 2302 and 3404: never species; 4600: a
        // broken pack; 5700: the pack alone.
        for (const char* number : {"1100", "1203", "2302", "3404", "5700"})
            ASSERT_TRUE(WriteFile(fish + "KQ" + number + ".kmf", Pack()));
        ASSERT_TRUE(WriteFile(fish + "KQ4600.kmf", "not a pack at all"));
        for (const char* ext : {".bmp", ".tga"})
            std::filesystem::copy_file(shipped + "KQ1100" + ext, fish + "KQ1100" + ext);
        std::filesystem::copy_file(shipped + "KQ1203.bmp", fish + "KQ1203.bmp");
        ASSERT_TRUE(WriteFile(fish + "KQ1100.txt", "Ember Tiger Barb"));
        ASSERT_TRUE(WriteFile(fish + "KQ1100.bok", "Striped and quick."));
        ASSERT_TRUE(WriteFile(fish + "KQ1203.txt", std::string(300, 'n')));
        ASSERT_TRUE(WriteFile(fish + "KQ1203.bok", std::string(5000, 'd')));

        g_InstallFolder.Set(platform::WindowsPath(m_dir.path() + "/").c_str());
        m_previousScene = g_GuiScene;
        g_GuiScene = &scene;
        g_SaverMode = SaverMode::Test;
        record.Reset();
        catalogue.SetSettings(&record);
        catalogue.ScanFishFolder(nullptr);
        catalogue.LoadEntryFiles();
    }
    void TearDown() override
    {
        g_InstallFolder.Set("");
        g_GuiScene = m_previousScene;
        g_SaverMode = SaverMode::Run;
    }

    // The tank as the record holds it.
    std::vector<int32_t> Tank() const { return std::vector<int32_t>(record.tankIds, record.tankIds + 24); }
    void SetTank(std::initializer_list<int32_t> ids)
    {
        std::fill(std::begin(record.tankIds), std::end(record.tankIds), 0);
        std::copy(ids.begin(), ids.end(), record.tankIds);
    }

    TempDir m_dir;
    GuiScene* m_previousScene = nullptr;
    RecordingScene scene;
    UserSetRecord record;
    SaverFishCatalogue catalogue;
};

TEST_F(FishCatalogueTest, UsablePacksBecomeSpeciesWithTheirFiles)
{
    ASSERT_EQ(catalogue.Count(), 3);
    EXPECT_EQ(catalogue.Entry(0).id, 1100);
    EXPECT_EQ(catalogue.Entry(1).id, 1203);
    EXPECT_EQ(catalogue.Entry(2).id, 5700);
    EXPECT_EQ(catalogue.Find(2302), nullptr);
    EXPECT_EQ(catalogue.Find(4600), nullptr) << "a broken pack";

    const FishCatalogueEntry& barb = catalogue.Entry(0);
    EXPECT_NE(barb.icon, nullptr);
    ASSERT_NE(barb.picture, nullptr);
    EXPECT_EQ(barb.picture->Width(), 74);
    EXPECT_STREQ(barb.name, "Ember Tiger Barb");
    EXPECT_STREQ(barb.description, "Striped and quick.");
    const FishCatalogueEntry& second = catalogue.Entry(1);
    EXPECT_NE(second.icon, nullptr);
    EXPECT_EQ(second.picture, nullptr);
    EXPECT_EQ(std::string(second.name), std::string(63, 'n'));
    EXPECT_EQ(std::string(second.description), std::string(4079, 'd'));
    EXPECT_EQ(catalogue.Entry(2).icon, nullptr);
    EXPECT_STREQ(catalogue.Entry(2).name, "");

    const int32_t* first = catalogue.GetTankIds();
    EXPECT_EQ(first[0], 1100);
    EXPECT_EQ(first[2], 5700);
    EXPECT_EQ(first[3], 0);
}

// Only the part of a name or description file that is kept is read, however large the file (a
// 3 GB one here, which could not even be read whole); a FIFO or a device is not waited on.
TEST_F(FishCatalogueTest, CatalogueFilesAreReadOnlyAsFarAsTheyAreKept)
{
    const std::string fish = m_dir.file("Fish") + "/";
    ASSERT_TRUE(WriteFile(fish + "KQ5700.bok", "Slow and round."));
    std::filesystem::resize_file(fish + "KQ5700.bok", 3ull << 30);
    ASSERT_EQ(mkfifo((fish + "KQ5700.txt").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", fish + "KQ5700.bmp");
    std::filesystem::create_symlink("/dev/zero", fish + "KQ5700.tga");
    SaverFishCatalogue fresh;
    fresh.SetSettings(&record);
    fresh.ScanFishFolder(nullptr);
    fresh.LoadEntryFiles();
    const FishCatalogueEntry* entry = fresh.Find(5700);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->description, "Slow and round.");
    EXPECT_STREQ(entry->name, "");
    EXPECT_EQ(entry->icon, nullptr);
    EXPECT_EQ(entry->picture, nullptr);
}

TEST_F(FishCatalogueTest, RestoringTheTankTwiceGivesTheSameTank)
{
    record.flags1 |= FishCatalogue::kFlagAllChosen;
    catalogue.UpdateSelection();
    SetTank({1100, 9999, 7777, 1203});
    record.selectedId = 1100;
    catalogue.RestoreTank();
    EXPECT_EQ(catalogue.FilledCount(), 3);
    EXPECT_EQ(record.tankIds[0], 1100);
    EXPECT_EQ(record.tankIds[1], 9999);
    EXPECT_NE(catalogue.RandomChoice(1), 0);
    EXPECT_EQ(record.tankIds[2], 1203) << "the species not installed left its slot";
    EXPECT_EQ(record.tankIds[3], 0);
    const std::vector<int32_t> once = Tank();
    // A device made again restores again: the tank does not double.
    catalogue.RestoreTank();
    EXPECT_EQ(catalogue.FilledCount(), 3);
    EXPECT_EQ(Tank(), once);
    EXPECT_EQ(scene.Last("fish-list"),
        "fish-list 1100,9999,1203,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 24 1100");
}

TEST_F(FishCatalogueTest, TheSelectedAndTheLastFishStayAndRandomSlotsCount)
{
    record.flags1 |= FishCatalogue::kFlagAllChosen;
    catalogue.UpdateSelection();
    SetTank({1100});
    record.selectedId = 1100;
    catalogue.RestoreTank();
    EXPECT_EQ(catalogue.RemoveFish(1100), 0) << "the last fish";
    EXPECT_EQ(catalogue.AddFish(1203), 1);
    EXPECT_EQ(catalogue.RemoveFish(1100), 0) << "the selected species";
    EXPECT_EQ(catalogue.AddFish(4600), 0) << "no pack";
    EXPECT_EQ(catalogue.AddFish(0), 0);
    EXPECT_EQ(catalogue.AddFish(9999), 1);
    const int chosen = catalogue.RandomChoice(2);
    EXPECT_EQ(catalogue.CountInTank(chosen, true), chosen == 1100 || chosen == 1203 ? 2 : 1);
    EXPECT_EQ(catalogue.CountInTank(chosen, false), chosen == 1100 || chosen == 1203 ? 1 : 0);
    EXPECT_EQ(catalogue.RemoveFish(9999), 1);
    EXPECT_EQ(catalogue.FilledCount(), 2);
    EXPECT_EQ(catalogue.RemoveFish(1203), 1);
    EXPECT_EQ(catalogue.FilledCount(), 1);
}

TEST_F(FishCatalogueTest, RandomChoicesComeFromTheChosenSpeciesAndMayNotRepeat)
{
    // Nothing chosen: no random species.
    record.flags1 &= ~FishCatalogue::kFlagAllChosen;
    record.chosenCount = 0;
    catalogue.UpdateSelection();
    catalogue.RebuildRandomPool();
    SetTank({1100});
    record.selectedId = 1100;
    catalogue.RestoreTank();
    EXPECT_EQ(catalogue.AddFish(9999), 0);
    EXPECT_EQ(catalogue.FilledCount(), 1);

    // A count from the file past the ids the record holds reads only those.
    record.chosenCount = 100000;
    record.chosenIds[0] = 1203;
    record.chosenIds[127] = 5700;
    catalogue.UpdateSelection();
    EXPECT_EQ(catalogue.Entry(1).marked, 1);
    EXPECT_EQ(catalogue.Entry(2).marked, 1);

    record.flags1 |= FishCatalogue::kFlagAllChosen | FishCatalogue::kFlagRandomNoRepeat;
    catalogue.UpdateSelection();
    catalogue.RebuildRandomPool();
    std::set<int32_t> seen;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(catalogue.AddFish(9999), 1) << i;
        seen.insert(catalogue.RandomChoice(1 + i));
    }
    EXPECT_EQ(seen.size(), 3u) << "no species twice";
    EXPECT_EQ(catalogue.AddFish(9999), 0) << "the pool is empty";
}

TEST_F(FishCatalogueTest, ARandomChoiceThatFindsNoPlaceStaysInThePool)
{
    record.flags1 |= FishCatalogue::kFlagAllChosen | FishCatalogue::kFlagRandomNoRepeat;
    SetTank({1100});
    record.selectedId = 1100;
    catalogue.RestoreTank();
    // 5700's pack went after the scan: drawing it fails.
    std::filesystem::remove(m_dir.file("Fish/KQ5700.kmf"));
    // Draws until the two other species are in (a fixed sequence, enough draws for it).
    srand(7);
    for (int i = 0; i < 100 && catalogue.RandomPool().size() > 1; ++i)
        catalogue.AddFish(9999);
    EXPECT_EQ(catalogue.RandomPool(), std::vector<int32_t> {5700});
    EXPECT_EQ(catalogue.AddFish(9999), 0);
    EXPECT_EQ(catalogue.RandomPool(), std::vector<int32_t> {5700});
}

TEST_F(FishCatalogueTest, AllSpeciesFillOnlyTheSlotsThereAreSpeciesFor)
{
    record.selectedId = 1100;
    catalogue.RefreshTank();
    EXPECT_EQ(catalogue.FilledCount(), 3);
    EXPECT_EQ(record.tankIds[2], 5700);
    EXPECT_EQ(record.tankIds[3], 0);
    EXPECT_EQ(catalogue.AddFish(1100), 1) << "the free slots take fish";
    catalogue.ResetTank(true);
    EXPECT_EQ(catalogue.FilledCount(), 1);
    EXPECT_EQ(Tank()[0], 1100);
    EXPECT_EQ(Tank()[1], 0);

    // The settings window shows no scene: nothing is told.
    const size_t told = scene.calls.size();
    g_SaverMode = SaverMode::Configure;
    catalogue.RefreshTank();
    EXPECT_EQ(scene.calls.size(), told);
}

TEST_F(FishCatalogueTest, TheFollowedSpeciesIsCaptionedLowerLeft)
{
    RecordingFont font;
    catalogue.DrawSpeciesCaption(&font, 1000, 800, 1.0f);
    EXPECT_TRUE(font.calls.empty()) << "no fish followed";
    scene.followed = 1100;
    catalogue.DrawSpeciesCaption(&font, 1000, 800, 0.5f);
    // Each text last in its own colour at its place, over a dark edge drawn close round it first.
    struct Case {
        const char* text;
        LONG top;
        D3DCOLOR colour;
    } cases[] = {{"Ember Tiger Barb", 560, 0x8099FF99u}, {"Striped and quick.", 600, 0x80CCFFCCu}};
    size_t next = 0;
    for (const Case& c : cases) {
        int edges = 0;
        for (; next < font.calls.size() && font.calls[next].colour != c.colour; ++next, ++edges) {
            const RecordingFont::Call& edge = font.calls[next];
            EXPECT_EQ(edge.text, c.text);
            EXPECT_LE(std::abs(edge.rect.left - 150) + std::abs(edge.rect.top - c.top), 4) << "close round";
            for (int shift : {0, 8, 16})
                EXPECT_LT((edge.colour >> shift) & 0xFF, 0x40u) << "dark";
            EXPECT_LE(edge.colour >> 24, 0x80u) << "as faded as the text";
        }
        EXPECT_GE(edges, 4) << c.text;
        ASSERT_LT(next, font.calls.size()) << c.text;
        EXPECT_EQ(font.calls[next].text, c.text);
        EXPECT_EQ(font.calls[next].rect.left, 150);
        EXPECT_EQ(font.calls[next].rect.top, c.top);
        ++next;
    }
    EXPECT_EQ(next, font.calls.size());
    scene.followed = 4242;
    font.calls.clear();
    catalogue.DrawSpeciesCaption(&font, 1000, 800, 1.0f);
    EXPECT_TRUE(font.calls.empty()) << "a species the catalogue does not know";
}

} // namespace fish_catalogue_test
} // namespace
} // namespace tmtest
