// The controls driven by mouse and key messages through a shown surface: slider, scroll bar, list
// box, drop list and check box, with their states and the commands they send.

#include "tests/ui/toolkit/GuiFixture.h"
#include "ui/toolkit/CheckBox.h"
#include "ui/toolkit/DropList.h"
#include "ui/toolkit/ListBox.h"
#include "ui/toolkit/ScrollBar.h"
#include "ui/toolkit/Slider.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace controls_test {

using namespace toolkittest;

// Builds controls on the GuiFixture panel and drives them with the fixture's Move, Down, Up,
// Click, Wheel and Key helpers. It then checks values and geometry, and counts commands by id on
// the panel or on a RecordingContainer. X and Y turn panel coordinates into surface coordinates by
// adding (20, 10); a point that has not gone through them is meant as a point inside the panel.
// RecordingList overrides the list box's notifications to count selection changes and log swaps in
// order. Texts joins a list's items with spaces so a whole list can be compared in one line.
class Controls : public GuiFixture {
protected:
    // Surface coordinates of a panel point.
    static int X(int x) { return x + 20; }
    static int Y(int y) { return y + 10; }
};

// A list that writes down its notifications.
class RecordingList : public ListBox {
public:
    void OnSelectionChanged() override { ++selectionChanges; }
    // Each swap is logged as (from, to) in order, so a drag can be checked move by move.
    void OnItemsSwapped(int from, int to) override { swaps.push_back({from, to}); }
    int selectionChanges = 0;
    std::vector<std::pair<int, int>> swaps;
};

// Items are joined by single spaces, with none before the first; an empty list gives an empty
// string.
std::string Texts(const ListBox& list)
{
    std::string out;
    for (int i = 0; i < list.Count(); ++i)
        out += std::string(i ? " " : "") + list.GetItemText(i);
    return out;
}

TEST_F(Controls, SliderPagesOnTrackClicksAndHeldMovesAndStepsWithTheWheel)
{
    Slider slider;
    slider.Setup(5, 20, 100, 110, 30, nullptr, nullptr); // track 110 wide, thumb 10: one pixel per unit
    panel.AddWidget(&slider);
    // The thumb's left edge is 20 plus the value, so at value 0 it covers 20 .. 30 and a press at
    // 80 lands after it.
    ASSERT_EQ(0, slider.value);
    EXPECT_EQ(10, slider.rect.right - slider.rect.left);

    Move(X(80), Y(105));
    // A page is 5 units. The press gives 5, and the two held moves give 10 and 15. With the
    // release, the slider's id 5 is counted four times.
    Down(X(80), Y(105));
    EXPECT_EQ(5, slider.value) << "a click after the thumb pages once";
    for (int i = 0; i < 10; ++i)
        surface.Tick(0.1f);
    EXPECT_EQ(5, slider.value) << "holding does not repeat";
    Move(X(81), Y(105), true);
    Move(X(82), Y(105), true);
    EXPECT_EQ(15, slider.value) << "each move while held over the track pages again";
    Up(X(82), Y(105));
    EXPECT_EQ(4, panel.Count(5)) << "three changes, and the release over the slider fires it";

    // Dragging the thumb (now at 35 .. 45) sets the value from its place.
    Move(X(38), Y(105));
    // The thumb is at 35 .. 45 (20 + 15). Pressing at 38 and moving 30 pixels raises the value by
    // 30, from 15 to 45, and the left edge from 35 to 65.
    Down(X(38), Y(105));
    Move(X(68), Y(105), true);
    EXPECT_EQ(45, slider.value);
    EXPECT_EQ(65, slider.rect.left);
    Up(X(68), Y(105));

    // A wheel notch moves one unit, and a positive notch lowers the value: 45 becomes 44, then -3
    // raises it to 47.
    Wheel(1);
    EXPECT_EQ(44, slider.value) << "wheel up lowers the value by one";
    Wheel(-3);
    EXPECT_EQ(47, slider.value);

    // A range of a single value forces the value to 7.
    slider.SetRange(7, 7);
    EXPECT_EQ(7, slider.value);
    EXPECT_EQ(20, slider.rect.left) << "a range of one value keeps the thumb at the start";
}

TEST_F(Controls, ScrollBarThumbTrackAndArrows)
{
    RecordingContainer host;
    host.Create(200, 20, 16, 116);
    panel.AddContainer(&host);
    ScrollBar bar;
    bar.total = 10;
    bar.page = 10;
    bar.Create(0, 0, 16, 116); // track 16 .. 100
    host.AddContainer(&bar);

    EXPECT_FALSE(bar.thumb.visible) << "a page that shows everything hides the thumb";
    EXPECT_TRUE(bar.track.visible);
    // With page equal to total nothing can scroll, so clicks on the up and down arrows leave the
    // position at 0.
    Click(X(205), Y(25)); // up
    Click(X(205), Y(125)); // down
    EXPECT_EQ(0, bar.position);

    bar.total = 100;
    // Layout recomputes the thumb after total changes. With page 10 of 100 the thumb is clamped up
    // to kScrollThumbMinimum.
    bar.Layout();
    ASSERT_TRUE(bar.thumb.visible);
    EXPECT_EQ(kScrollThumbMinimum, bar.thumb.rect.bottom - bar.thumb.rect.top)
        << "84 x 10 / 100 is below the thumb's minimum";
    // The commands are cleared so that only those from the next click are counted.
    host.commands.clear();
    Click(X(205), Y(125)); // the down arrow fires on the press
    EXPECT_EQ(1, bar.position);
    EXPECT_EQ(1, host.Count(11)) << "every move is reported to the parent";

    // A press on the track below the thumb pages down; one above pages up.
    Move(X(205), Y(100));
    // The host is at panel y 20, so panel y 100 is 80 into the bar, below the thumb. The press
    // pages by page (10), from 1 to 11. A press at y 40 is above the thumb and pages back to 1.
    Down(X(205), Y(100));
    Up(X(205), Y(100));
    EXPECT_EQ(11, bar.position);
    Move(X(205), Y(40));
    Down(X(205), Y(40));
    Up(X(205), Y(40));
    EXPECT_EQ(1, bar.position);

    // 1000 overshoots the end; the position clamps to 100 - 10 = 90.
    bar.Step(1000);
    EXPECT_EQ(90, bar.position) << "clamped to total - page";
    EXPECT_EQ(100, bar.thumb.rect.bottom) << "the thumb sits at the end of the track";
}

TEST_F(Controls, ListBoxSelectionRemovalKeysAndWheel)
{
    RecordingList list;
    list.itemHeight = 16;
    list.Create(10, 10, 120, 162); // 160 inner pixels: ten rows
    panel.AddContainer(&list);
    for (const char* t : {"a", "b", "c"})
        list.AddItem(t, nullptr, true);
    EXPECT_EQ(10, list.scrollBar.page);
    EXPECT_FALSE(list.scrollBar.thumb.visible) << "three items in ten rows show no thumb";
    // Wheeling over a list that has nothing to scroll keeps the top at 0.
    Move(X(30), Y(30));
    Wheel(-1);
    EXPECT_EQ(0, list.TopIndex());

    list.SetSelection(2, true);
    list.RemoveSelected(true);
    EXPECT_EQ(1, list.selection) << "removing the selected last item selects the new last";
    // After the last item is removed, the two removals at index 0 empty the list, and the
    // selection becomes -1.
    list.RemoveItem(0, true);
    list.RemoveItem(0, true);
    EXPECT_EQ(-1, list.selection);

    // These items are added with false, and the test calls Layout itself before clicking.
    for (int i = 0; i < 30; ++i)
        list.AddItem(std::to_string(i).c_str(), nullptr, false);
    list.scrollBar.Layout();
    // Rows start at panel y 11, one pixel below the list's top. 11 + 2 × 16 + 4 is 4 pixels into
    // row 2.
    Click(X(30), Y(11 + 16 * 2 + 4)); // the third row
    EXPECT_EQ(2, list.selection);
    struct Case {
        WPARAM key;
        int selection, top;
    };
    // Down moves 2 to 3. Page Down moves a page of 10 to 13 and scrolls it to the top. End goes to
    // 29 with top 29 - 10 + 1 = 20. Up goes to 28 and keeps the top. Home resets both. Left and
    // Page Up at 0 stay at 0.
    const Case cases[] = {{VK_DOWN, 3, 0}, {VK_NEXT, 13, 13}, {VK_END, 29, 20}, {VK_UP, 28, 20},
        {VK_HOME, 0, 0}, {VK_LEFT, 0, 0}, {VK_PRIOR, 0, 0}};
    for (const Case& c : cases) {
        Key(WM_KEYDOWN, c.key);
        EXPECT_EQ(c.selection, list.selection) << c.key;
        EXPECT_EQ(c.top, list.TopIndex()) << c.key;
    }
    // From top 0, one notch down gives a top of 10.
    Wheel(-1);
    EXPECT_EQ(10, list.TopIndex()) << "one page per notch";
}

TEST_F(Controls, ListBoxReordersByDragging)
{
    RecordingList list;
    list.reorderByDrag = 1;
    list.itemHeight = 16;
    // A height of 98 leaves 96 inner pixels: six rows of 16.
    list.Create(10, 10, 120, 98);
    panel.AddContainer(&list);
    for (const char* t : {"a", "b", "c", "d"})
        list.AddItem(t, nullptr, true);
    // The press is on row 0. Each held move down by one row swaps "a" with the row it enters, so
    // "a" ends at index 2, selected, after swaps (0, 1) and (1, 2).
    Move(X(30), Y(11 + 4));
    Down(X(30), Y(11 + 4));
    Move(X(30), Y(11 + 16 + 4), true);
    Move(X(30), Y(11 + 32 + 4), true);
    Up(X(30), Y(11 + 32 + 4));
    EXPECT_EQ("b c a d", Texts(list));
    EXPECT_EQ(2, list.selection);
    ASSERT_EQ(2u, list.swaps.size());
    EXPECT_EQ(std::make_pair(0, 1), list.swaps[0]);
    EXPECT_EQ(std::make_pair(1, 2), list.swaps[1]);
}

TEST_F(Controls, DropListOpensToFitItsItemsAndChoosingFires)
{
    DropList few;
    few.id = 60;
    few.itemHeight = 16;
    few.Create(10, 10, 120, 124);
    panel.AddContainer(&few);
    few.AddItem("one", nullptr, false);
    few.AddItem("two", nullptr, false);
    // A click on the closed field opens it. The height becomes the 24-pixel field plus two rows
    // and 5 pixels, 61 in all.
    Click(X(20), Y(15));
    ASSERT_TRUE(few.IsOpen());
    EXPECT_EQ(24 + 2 * 16 + 5, few.rect.bottom - few.rect.top);
    EXPECT_FALSE(few.HoldsContainer(&few.scrollBar)) << "no scroll bar when every item fits";
    // The second item: hover, press, release.
    Move(X(30), Y(10 + 24 + 1 + 16 + 4));
    // The second row begins at 10 + 24 + 1 + 16. Choosing it closes the list, selects 1 and counts
    // id 60 once.
    Down(X(30), Y(10 + 24 + 1 + 16 + 4));
    Up(X(30), Y(10 + 24 + 1 + 16 + 4));
    EXPECT_FALSE(few.IsOpen());
    EXPECT_EQ(1, few.selection);
    EXPECT_EQ(1, panel.Count(60));

    DropList many;
    many.itemHeight = 16;
    many.Create(150, 10, 120, 124); // pop-up 100: six rows
    panel.AddContainer(&many);
    for (int i = 0; i < 20; ++i)
        many.AddItem(std::to_string(i).c_str(), nullptr, false);
    // Opening with selection 15 scrolls so that 15 falls within [TopIndex, TopIndex + page).
    many.SetSelection(15, false);
    many.Open();
    EXPECT_EQ(124, many.rect.bottom - many.rect.top) << "more items than fit open at the full height";
    EXPECT_TRUE(many.HoldsContainer(&many.scrollBar));
    EXPECT_TRUE(many.scrollBar.thumb.visible) << "items added without a layout still get their thumb";
    EXPECT_EQ(20, many.scrollBar.total);
    EXPECT_LE(many.TopIndex(), 15);
    EXPECT_GT(many.TopIndex() + many.scrollBar.page, 15) << "the selection is in view";
    // Clearing the pop-up container closes the open drop list.
    SetPopupContainer(nullptr);
    EXPECT_FALSE(many.IsOpen());
}

TEST_F(Controls, CheckBoxFitsItsHitAreaToItsTextOnce)
{
    CheckBox labelled, bare;
    labelled.Setup(7, 10, 150, 250, 16, "Sound", nullptr);
    bare.Setup(8, 10, 180, 250, 16, nullptr, nullptr);
    panel.AddWidget(&labelled);
    panel.AddWidget(&bare);
    // Repaint fits the labelled box's right edge to its text. The edge ends before the given 10 +
    // 250 = 260, but past the box width plus 16. The bare box keeps 260.
    surface.Repaint();
    EXPECT_LT(labelled.rect.right, 260);
    EXPECT_GT(labelled.rect.right, 10 + kCheckBoxWidth + 16);
    EXPECT_EQ(260, bare.rect.right);
    const LONG fitted = labelled.rect.right;
    labelled.SetText("A much longer caption for the check box");
    EXPECT_EQ(fitted, labelled.rect.right) << "fitted once only";

    // The click sends command 7 but leaves isChecked alone. Toggle then flips it to 1 and returns
    // the new state.
    Click(X(15), Y(155));
    EXPECT_EQ(1, panel.Count(7));
    EXPECT_EQ(0, labelled.isChecked) << "the owner decides to toggle";
    EXPECT_EQ(1, labelled.Toggle());
}

} // namespace controls_test
} // namespace
