// The fish panel driven with the mouse as the window layer sends it: a click on a name takes the
// species out of the tank or puts it in (the settings record, the count and the scene follow), a
// held button repeats every third repeat, the marker box chooses the shown species, the automatic
// cycle locks the list, the own-list button leaves the cycle, and a reset draws the random slots
// again once another tab is shown.

#include "ui/app/FishPanel.h"
#include "app/ProgramEntry.h"
#include "services/UserSetRecord.h"
#include "tests/support/OverlayBed.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"
#include "ui/toolkit/DibBlock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

namespace tmtest {
namespace {
namespace fish_panel_test {

// A pixel of a bitmap as 0x00RRGGBB.
uint32_t Pixel(const GdiBitmap& bitmap, int x, int y)
{
    HGLOBAL block = bitmap.ToDib(32);
    uint32_t pixel = 0;
    if (block && bitmap.ReadInto(block, false)) {
        DibLock lock(block);
        if (lock.Valid())
            pixel = reinterpret_cast<const uint32_t*>(lock.RowFromTop(y))[x] & 0xFFFFFF;
    }
    if (block)
        GlobalFree(block);
    return pixel;
}

class FishPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bed.ShowPanels();
        panel = static_cast<FishPanel*>(bed.root->FishPanel());
        ASSERT_NE(panel, nullptr);
        ASSERT_GE(bed.catalogue.Count(), 6);
    }

    // A point of row `row` of the list, x pixels from its left, on the screen.
    POINT ListPoint(int row, int x) const
    {
        POINT origin {0, 0};
        panel->list.listArea.GetSurface(origin);
        return POINT {bed.root->tilePanel.positionX + origin.x + x,
            bed.root->tilePanel.positionY + origin.y + (row - panel->list.TopIndex()) * 33 + 16};
    }
    void ClickList(int row, int x)
    {
        const POINT p = ListPoint(row, x);
        bed.Click(p.x, p.y);
    }
    int Species(int row) const { return bed.catalogue.Entry(row).id; }
    bool InTank(int id) const { return g_UserSet->FindFish(id) >= 0; }

    static constexpr int kName = 150;
    static constexpr int kMarker = 12;

    OverlayBed bed;
    FishPanel* panel = nullptr;
};

TEST_F(FishPanelTest, ClickingANameTakesTheSpeciesOutAndPutsItBack)
{
    const int id = Species(1);
    ASSERT_TRUE(InTank(id));
    const int before = bed.catalogue.FilledCount();
    ClickList(1, kName);
    EXPECT_FALSE(InTank(id));
    EXPECT_EQ(bed.catalogue.FilledCount(), before - 1);
    EXPECT_EQ(std::string(panel->countLabel.Text()), std::to_string(before - 1) + " fish in the tank");
    EXPECT_EQ(bed.scene.Last("fish-list").find("," + std::to_string(id) + ","), std::string::npos);

    ClickList(1, kName);
    EXPECT_TRUE(InTank(id));
    EXPECT_EQ(bed.catalogue.FilledCount(), before);
    EXPECT_NE(bed.scene.Last("fish-list").find(std::to_string(id)), std::string::npos);
}

TEST_F(FishPanelTest, HoldingTheButtonOnANameAddsAtSevenTenthsAndAgainAtOnePointThree)
{
    const int id = Species(2);
    ASSERT_EQ(bed.catalogue.RemoveFish(id), 1);
    const POINT p = ListPoint(2, kName);
    bed.Move(p.x, p.y);
    bed.Down(p.x, p.y);
    const auto holdFor = [&](int tenths) {
        for (int i = 0; i < tenths; ++i)
            bed.root->Tick(0.1f);
    };
    holdFor(6);
    EXPECT_EQ(bed.catalogue.CountInTank(id, true), 0) << "0.6 s";
    holdFor(1);
    EXPECT_EQ(bed.catalogue.CountInTank(id, true), 1) << "0.7 s";
    holdFor(5);
    EXPECT_EQ(bed.catalogue.CountInTank(id, true), 1) << "1.2 s";
    holdFor(1);
    EXPECT_EQ(bed.catalogue.CountInTank(id, true), 2) << "1.3 s";
    bed.Up(p.x, p.y);
    EXPECT_EQ(bed.catalogue.CountInTank(id, true), 2) << "the release toggles nothing more";

    // A short click on another species outside the tank adds it once.
    const int other = Species(3);
    ASSERT_EQ(bed.catalogue.RemoveFish(other), 1);
    ClickList(3, kName);
    EXPECT_EQ(bed.catalogue.CountInTank(other, true), 1);
}

TEST_F(FishPanelTest, TheMarkerBoxChoosesTheShownSpeciesOnlyInTheTank)
{
    const int id = Species(4);
    ClickList(4, kMarker);
    EXPECT_EQ(g_UserSet->selectedId, id);
    EXPECT_EQ(bed.scene.Last("show"), "show " + std::to_string(id));
    EXPECT_TRUE(InTank(id)) << "the marker does not take the species out";

    const int out = Species(5);
    ASSERT_EQ(bed.catalogue.RemoveFish(out), 1);
    ClickList(5, kMarker);
    EXPECT_EQ(g_UserSet->selectedId, id) << "not in the tank: nothing";
}

TEST_F(FishPanelTest, ARowOfNoSpeciesTakesNoClick)
{
    // A folder of two species: the list still has six rows, four of them empty.
    TempDir dir;
    std::filesystem::create_directories(dir.file("Fish"));
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(packtool::BuildPack(
        "", {{"KQ.att", std::vector<uint8_t>(4, 1), packtool::EntryForm::Plain}}, false, &pack, &error));
    for (const char* stem : {"KQ1100", "KQ1203"})
        ASSERT_TRUE(
            WriteFile(dir.file(std::string("Fish/") + stem + ".kmf"), std::string(pack.begin(), pack.end())));
    std::string folder = dir.path() + "/";
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    g_InstallFolder.Set(folder.c_str());
    bed.catalogue.ScanFishFolder(nullptr);
    panel->list.Rebuild();
    g_InstallFolder.Set("");
    EXPECT_EQ(panel->list.Count(), 6);
    const int selected = g_UserSet->selectedId;
    const std::vector<std::string> before = bed.scene.calls;
    ClickList(4, kMarker);
    ClickList(4, kName);
    EXPECT_EQ(g_UserSet->selectedId, selected);
    EXPECT_EQ(bed.scene.calls, before);
}

TEST_F(FishPanelTest, TheAutomaticCycleLocksTheListUntilTheOwnListButton)
{
    g_UserSet->catalogueOptions = 0x1;
    panel->ApplyMode();
    EXPECT_EQ(panel->resetButton.state, WidgetInactive);
    EXPECT_EQ(panel->allButton.state, WidgetInactive);
    EXPECT_TRUE(panel->HoldsContainer(&panel->sides[1])) << "the text side";
    EXPECT_FALSE(panel->HoldsContainer(&panel->sides[0]));

    // The cycle's picture lies under the panel.
    OverlayRoot& root = *bed.root;
    root.RestoreBackground(nullptr);
    ASSERT_NE(root.epicModePicture.Block(), nullptr);
    const int x = root.panelRect.right - 110, y = root.panelRect.top + 92;
    const uint32_t drawn = Pixel(root.surfaceBitmap, x, y);
    const uint32_t background = Pixel(root.backgroundBitmap, x, y);
    EXPECT_NE(drawn, background);

    // The list takes no clicks (were it shown).
    const int id = Species(1);
    g_UserSet->catalogueOptions = 0x3;
    panel->ApplyMode();
    g_UserSet->catalogueOptions = 0x1;
    ClickList(1, kName);
    EXPECT_TRUE(InTank(id));

    // The own-list button leaves the cycle for the single species of the list.
    panel->ApplyMode();
    bed.ClickWidget(panel->ownListButton);
    EXPECT_EQ(g_UserSet->catalogueOptions, 0x2u);
    EXPECT_EQ(bed.scene.Last("single"), "single on");
    EXPECT_EQ(panel->ownListButton.fixedFrame, 2);
    EXPECT_TRUE(panel->HoldsContainer(&panel->sides[0]));
    EXPECT_EQ(panel->resetButton.state, WidgetNormal);
}

TEST_F(FishPanelTest, AResetDrawsTheRandomSlotsAgainOnceAnotherTabIsShown)
{
    g_UserSet->flags1 |= 0x200 | 0x80;
    bed.catalogue.UpdateSelection();
    bed.catalogue.RebuildRandomPool();
    const size_t pool = bed.catalogue.RandomPool().size();
    bed.ClickWidget(panel->resetButton);
    EXPECT_EQ(bed.catalogue.FilledCount(), 1);
    EXPECT_EQ(std::string(panel->countLabel.Text()), "1 fish in the tank");
    ASSERT_EQ(bed.catalogue.AddFish(9999), 1);
    EXPECT_EQ(bed.catalogue.RandomPool().size(), pool - 1);

    bed.root->SwitchPanel(OverlayRoot::kColourTab);
    EXPECT_EQ(bed.catalogue.FilledCount(), 1) << "the random fish went";
    EXPECT_EQ(bed.catalogue.RandomPool().size(), pool) << "and the pool is whole again";
    ASSERT_EQ(bed.catalogue.AddFish(9999), 1);
    bed.root->SwitchPanel(OverlayRoot::kFishTab);
    bed.root->SwitchPanel(OverlayRoot::kColourTab);
    EXPECT_EQ(bed.catalogue.FilledCount(), 2) << "only once";

    // "All species" fills the tank with every species there is.
    bed.root->SwitchPanel(OverlayRoot::kFishTab);
    bed.ClickWidget(panel->allButton);
    EXPECT_EQ(bed.catalogue.FilledCount(), std::min(bed.catalogue.Count(), 24));
    EXPECT_EQ(panel->redrawRandom, 1);
    g_UserSet->flags1 &= ~(0x200u | 0x80u);
}

TEST_F(FishPanelTest, OutsideTheTankAnIconTurnsGrey)
{
    for (const auto& [r, g, b, grey] : {std::tuple {0, 0, 0, 100}, std::tuple {50, 50, 50, 50},
             std::tuple {255, 255, 255, 255}, std::tuple {90, 30, 0, 60}})
        EXPECT_EQ(FishListView::GreyLevel(uint8_t(r), uint8_t(g), uint8_t(b)), grey)
            << r << " " << g << " " << b;
}

} // namespace fish_panel_test
} // namespace
} // namespace tmtest
