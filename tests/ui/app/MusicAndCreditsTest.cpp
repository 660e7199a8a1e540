// The music panel's commands on the program's playlist (a list of titles that are not there, so
// nothing plays): delete, clear, the switches and the volume held while paused, a drag that
// reorders; the playlist rows' status colour; the credits' scroll, pause and restart; and the
// button bars' texts.

#include "services/UserSetRecord.h"
#include "tests/support/OverlayBed.h"
#include "tests/support/TempDir.h"
#include "ui/app/ButtonBar.h"
#include "ui/app/CreditsPanel.h"
#include "ui/app/MusicPanel.h"
#include "ui/app/Playlist.h"

#include <gtest/gtest.h>

#include <string>

namespace tmtest {
namespace {
namespace music_and_credits_test {

// The playlist text lists three paths in the temporary folder that are never created. The user
// settings and the playlist are globals shared with other tests, so SetUp resets them and TearDown
// switches back and clears the list.
class MusicPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_UserSet->Reset();
        g_UserSet->playlistFlags = 0;
        g_UserSet->volume = 40;
        const std::string path = m_dir.file("Musics.txt");
        ASSERT_TRUE(WriteFile(
            path, m_dir.file("a.wav") + "\n" + m_dir.file("b.wav") + "\n" + m_dir.file("c.wav") + "\n"));
        g_Playlist.Init(nullptr, path.c_str(), g_UserSet);
        ASSERT_EQ(g_Playlist.Count(), 3);
        bed.ShowPanels();
        bed.root->SwitchPanel(OverlayRoot::kMusicTab);
        panel = bed.root->Music();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        bed.root->SwitchPanel(OverlayRoot::kFishTab);
        g_Playlist.Clear();
    }
    // Reads a title's name straight from the global playlist rather than from the panel's view.
    std::string Title(int i) const { return g_Playlist.EntryAt(i)->Name(); }

    TempDir m_dir;
    OverlayBed bed;
    MusicPanel* panel = nullptr;
};

TEST_F(MusicPanelTest, DeleteAndClearChangeTheListAndThePlaylistTogether)
{
    EXPECT_EQ(panel->view.Count(), 3);
    // With no selection, the remove button leaves both lists alone.
    panel->view.selection = -1;
    bed.ClickWidget(panel->remove);
    EXPECT_EQ(g_Playlist.Count(), 3) << "nothing selected";
    panel->view.SetSelection(1, true);
    const std::string last = Title(2);
    bed.ClickWidget(panel->remove);
    EXPECT_EQ(g_Playlist.Count(), 2);
    EXPECT_EQ(panel->view.Count(), 2);
    // Removing index 1 moves the former third title up into its place.
    EXPECT_EQ(Title(1), last);
    bed.ClickWidget(panel->clear);
    EXPECT_EQ(g_Playlist.Count(), 0);
    EXPECT_EQ(panel->view.Count(), 0);
    EXPECT_TRUE(g_Playlist.IsModified());
}

TEST_F(MusicPanelTest, TheSwitchesToggleTheirFlagsAndPauseHoldsTheVolume)
{
    bed.ClickWidget(panel->repeat);
    EXPECT_EQ(g_UserSet->playlistFlags, Playlist::kFlagRepeat);
    EXPECT_TRUE(g_Playlist.Player().Repeat());
    // The repeat switch shows frame 2 while on. It changes the setting and the player together.
    EXPECT_EQ(panel->repeat.fixedFrame, 2);
    bed.ClickWidget(panel->random);
    EXPECT_EQ(g_UserSet->playlistFlags, Playlist::kFlagRepeat | Playlist::kFlagRandom);
    EXPECT_EQ(panel->random.fixedFrame, 2);
    bed.ClickWidget(panel->repeat);
    EXPECT_FALSE(g_Playlist.Player().Repeat());

    // The second argument lets the change reach the user settings and the slider's hint.
    panel->volume.SetValue(70, true);
    EXPECT_EQ(g_UserSet->volume, 70u);
    EXPECT_STREQ(panel->volume.Hint(), "70%");
    bed.ClickWidget(panel->pause);
    EXPECT_TRUE(g_UserSet->playlistFlags & Playlist::kFlagPaused);
    // While paused, the pause button shows frame 3 and the volume slider is made inactive.
    EXPECT_EQ(panel->pause.fixedFrame, 3);
    EXPECT_EQ(panel->volume.state, WidgetInactive);
    // An inactive slider takes no click.
    bed.ClickWidget(panel->volume);
    EXPECT_EQ(g_UserSet->volume, 70u);
    bed.ClickWidget(panel->pause);
    EXPECT_EQ(panel->volume.state, WidgetNormal);
    EXPECT_EQ(panel->pause.fixedFrame, 0);
}

TEST_F(MusicPanelTest, DraggingTheSelectedTitleMovesItInThePlaylist)
{
    const std::string first = Title(0), second = Title(1);
    POINT origin {0, 0};
    panel->view.listArea.GetSurface(origin);
    // The list area's surface origin plus the tile panel's position gives root coordinates inside
    // the first row.
    const int x = bed.root->tilePanel.positionX + origin.x + 60;
    const int y = bed.root->tilePanel.positionY + origin.y + 12;
    bed.Move(x, y);
    bed.Down(x, y);
    // Moving 22 pixels down with the button held and releasing drops the first title past the
    // second.
    bed.Move(x, y + 22, true);
    bed.Up(x, y + 22);
    EXPECT_EQ(Title(0), second);
    EXPECT_EQ(Title(1), first);
    EXPECT_TRUE(g_Playlist.IsModified());
}

TEST(PlaylistView, AStatusWordShowsInRedADurationInTheRowsColour)
{
    // In Win32's COLORREF byte order, 0x0000FF is pure red.
    EXPECT_EQ(PlaylistView::SecondPartColour("missing", 0x123456), 0x0000FFu);
    EXPECT_EQ(PlaylistView::SecondPartColour("03:21", 0x123456), 0x123456u);
}

TEST(CreditsView, ScrollsPausesOnThePictureAndStartsAgain)
{
    CreditsView view;
    view.lineHeight = 16;
    view.Reset();
    EXPECT_EQ(view.scroll, 32);
    int steps = 0;
    // Each step adds one pixel. 45.2 lines of 16 pixels is 723.2, so the loop stops at 724 after
    // 692 steps from 32.
    while (float(view.scroll) < 45.2f * 16.0f && steps < 10000) {
        view.Step();
        ++steps;
    }
    EXPECT_EQ(view.scroll, 724) << "45.2 lines";
    EXPECT_EQ(steps, 724 - 32);
    // During the hold, further steps leave the scroll where it is; the step after the hold moves
    // it on again.
    for (int i = 0; i < CreditsView::kHoldSteps; ++i)
        view.Step();
    EXPECT_EQ(view.scroll, 724) << "15 s still";
    view.Step();
    EXPECT_EQ(view.scroll, 725);
    // The scroll then continues until it wraps back to its starting value, with the counter reset
    // to 0.
    while (view.scroll != 32 && steps < 20000) {
        view.Step();
        ++steps;
    }
    EXPECT_EQ(view.scroll, 32) << "from the start again";
    EXPECT_EQ(view.counter, 0);
    // The table's headings are marked; the 55 entries are all there.
    int headings = 0;
    for (const char* entry : CreditsView::kEntries)
        headings += entry[0] == '@';
    EXPECT_GT(headings, 3);
}

TEST(CreditsPanel, StepsOnlyWhileShownAndStartsOverWhenComingBack)
{
    OverlayBed bed;
    bed.ShowPanels();
    OverlayRoot& root = *bed.root;
    root.SwitchPanel(OverlayRoot::kCreditsTab);
    CreditsPanel* credits = root.Credits();
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->view.bitmap.Dc(), nullptr);
    const int start = credits->view.scroll;
    for (int i = 0; i < 10; ++i)
        root.Tick(0.1f);
    // Ten ticks moved the scroll ten pixels, one per tick.
    EXPECT_EQ(credits->view.scroll, start + 10);
    root.SwitchPanel(OverlayRoot::kFishTab);
    root.Tick(0.1f);
    // The credits go back to the start on the first tick after another panel is shown.
    EXPECT_EQ(credits->view.scroll, start) << "another panel: back to the start";
    for (int i = 0; i < 5; ++i)
        root.Tick(0.1f);
    EXPECT_EQ(credits->view.scroll, start);
    root.SwitchPanel(OverlayRoot::kCreditsTab);
    EXPECT_EQ(credits->view.scroll, start);
    root.Show(false);
    root.Tick(0.5f);
    EXPECT_EQ(credits->view.scroll, start) << "nothing moves while the GUI is hidden";
}

TEST(ButtonBar, LabelsTakeTheirTextsWhereTheTablesHaveThem)
{
    OverlayBed bed;
    bed.ShowPanels();
    // Each bar takes its first id and a count: 6101 to 6114 for help and 6201 to 6209 for hints.
    ButtonBar help(6101, 14), hints(6201, 9);
    const RECT panel = bed.root->PanelRect();
    help.Create(panel.left, panel.top, panel.right, panel.bottom);
    hints.Create(panel.left, panel.top, panel.right, panel.bottom);
    ASSERT_NE(help.LabelText(6101), nullptr);
    EXPECT_STRNE(help.LabelText(6113), "");
    EXPECT_EQ(help.LabelText(6114), nullptr) << "no GUIRect entry";
    EXPECT_EQ(help.LabelText(6115), nullptr) << "outside the bar";
    EXPECT_NE(hints.LabelText(6209), nullptr);
    // An id from the other bar's range gives no text.
    EXPECT_EQ(hints.LabelText(6101), nullptr);
}

} // namespace music_and_credits_test
} // namespace
} // namespace tmtest
