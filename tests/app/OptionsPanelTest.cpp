// The options panel on a fake adapter: the display modes listed from the adapter enumeration, a
// stored mode the adapter lacks replaced by the desktop mode, the desktop-mode switch, and each
// option switch setting its flag and doing what it is for; each text field under a title saying what
// it takes.

#include "ui/app/OptionsPanel.h"
#include "app/SaverApp.h"
#include "aquarium/RuntimeOptions.h"
#include "services/AdapterEnumeration.h"
#include "services/KeyboardInput.h"
#include "services/UserSetRecord.h"
#include "tests/app/FakeDirect3D.h"
#include "tests/support/OverlayBed.h"

#include <gtest/gtest.h>

#include <string>

namespace tmtest {
namespace {
namespace options_panel_test {

// Builds a display mode. Refresh defaults to 60 Hz and format to X8R8G8B8, so Mode(800, 600) is
// 800x600 at 60 Hz, 32 bit.
constexpr D3DDISPLAYMODE Mode(UINT w, UINT h, UINT hz = 60, D3DFORMAT f = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE {w, h, hz, f};
}

class OptionsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One adapter with four modes, one of them 16-bit, and a 1280x1024 desktop that is itself
        // in the list.
        FakeAdapter adapter;
        adapter.desktop = Mode(1280, 1024);
        adapter.modes
            = {Mode(800, 600), Mode(1024, 768), Mode(1280, 1024), Mode(1024, 768, 60, D3DFMT_R5G6B5)};
        m_d3d = std::make_unique<FakeDirect3D>(std::vector<FakeAdapter> {adapter});
        // The panel lists modes from this process-wide enumeration, so each test enumerates the
        // fake before opening the panel.
        ASSERT_EQ(AdapterEnumeration::Instance().Enumerate(m_d3d.get(), 0, nullptr), S_OK);
        // These globals are reset so that a pending mode change or desktop-mode flag from an
        // earlier test cannot leak in.
        g_DisplayChangePending = false;
        g_UserSet->flags1 &= ~OptionsPanelBase::kFlagDesktopMode;
    }
    void TearDown() override
    {
        g_DisplayChangePending = false;
        // Releases any keyboard device a test left in the global.
        g_KeyboardInput.Release();
    }
    // The options panel made with the settings as they are now.
    OptionsPanel* Open()
    {
        bed->ShowPanels();
        bed->root->SwitchPanel(OverlayRoot::kOptionsTab);
        // Panel index 2 is taken to be the options panel; the cast relies on that.
        return static_cast<OptionsPanel*>(bed->root->Panel(2));
    }
    void StoreMode(const D3DDISPLAYMODE& mode)
    {
        g_UserSet->displayModeWidth = mode.Width;
        g_UserSet->displayModeHeight = mode.Height;
        g_UserSet->displayModeRefreshRate = mode.RefreshRate;
        g_UserSet->displayModeFormat = uint32_t(mode.Format);
    }

    std::unique_ptr<FakeDirect3D> m_d3d;
    std::unique_ptr<OverlayBed> bed = std::make_unique<OverlayBed>();
};

TEST_F(OptionsPanelTest, ListsTheAdaptersModesAndKeepsAStoredOneTheAdapterHas)
{
    StoreMode(Mode(1024, 768));
    OptionsPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    // All four modes are listed, including the 16-bit one.
    ASSERT_EQ(panel->modes.Count(), 4);
    EXPECT_STREQ(panel->modes.GetItemText(0), "(32 bit) 800 x 600") << "the enumeration's order";
    // The order differs from the table's: the 16-bit 1024x768, last in the table, is listed at
    // index 2, ahead of 1280x1024.
    EXPECT_STREQ(panel->modes.GetItemText(2), "(16 bit) 1024 x 768");
    EXPECT_STREQ(panel->modes.GetItemText(3), "(32 bit) 1280 x 1024");
    // The desktop's 1280x1024 is found at index 3.
    EXPECT_EQ(g_DesktopModeIndex, 3);
    // The stored 32-bit 1024x768 exists on the adapter, so it is selected (index 1) and the stored
    // width is kept.
    EXPECT_STREQ(panel->modes.GetItemText(panel->modes.selection), "(32 bit) 1024 x 768");
    EXPECT_EQ(g_UserSet->displayModeWidth, 1024u);

    // Another mode chosen: into the settings, and the program switches at its next frame.
    panel->modes.SetSelection(0, false);
    // The selection is set with false and the command is sent by hand, so the settings change
    // checked below comes from OnCommand.
    panel->OnCommand(OptionsPanelBase::kModeList, 0);
    EXPECT_EQ(g_UserSet->displayModeWidth, 800u);
    EXPECT_TRUE(g_DisplayChangePending);
}

TEST_F(OptionsPanelTest, AStoredModeTheAdapterLacksBecomesTheDesktopMode)
{
    // 1600x1200 at 85 Hz is not among the adapter's modes.
    StoreMode(Mode(1600, 1200, 85));
    OptionsPanel* panel = Open();
    EXPECT_EQ(panel->modes.selection, g_DesktopModeIndex);
    // All stored fields are overwritten with the desktop's 1280x1024 at 60 Hz.
    EXPECT_EQ(g_UserSet->displayModeWidth, 1280u);
    EXPECT_EQ(g_UserSet->displayModeHeight, 1024u);
    EXPECT_EQ(g_UserSet->displayModeRefreshRate, 60u);
}

TEST_F(OptionsPanelTest, TheDesktopModeSwitchLocksTheListOnTheDesktopMode)
{
    StoreMode(Mode(800, 600));
    OptionsPanel* panel = Open();
    // 800x600 is in the list, so the move to 1280x1024 here comes from the desktop-mode flag
    // alone.
    bed->ClickWidget(panel->desktopMode);
    EXPECT_TRUE(g_UserSet->flags1 & OptionsPanelBase::kFlagDesktopMode);
    EXPECT_EQ(panel->desktopMode.isChecked, 1);
    EXPECT_EQ(panel->modes.selection, g_DesktopModeIndex);
    // While the flag is set the drop button is inactive, so no other mode can be picked.
    EXPECT_EQ(panel->modes.dropButton.state, WidgetInactive);
    EXPECT_EQ(g_UserSet->displayModeWidth, 1280u);
    EXPECT_TRUE(g_DisplayChangePending);
    // A second click clears the flag and makes the list usable again.
    bed->ClickWidget(panel->desktopMode);
    EXPECT_EQ(panel->modes.dropButton.state, WidgetNormal);
    EXPECT_EQ(panel->desktopMode.isChecked, 0);
}

TEST_F(OptionsPanelTest, EachSwitchSetsItsFlagAndItsEffect)
{
    // The switches tested start off and sound starts on, so the direction of each click is known.
    g_UserSet->flags1 &= ~(UserSetRecord::kFlagSwitchFishAfterInterval | UserSetRecord::kFlagHideSystemCursor
        | UserSetRecord::kFlagCloseOnMouseMove | UserSetRecord::kFlagKeyboardWithoutWindowsKey
        | UserSetRecord::kFlagRefuseMonitorPowerOff);
    g_UserSet->flags1 |= UserSetRecord::kFlagSoundOn;
    // 30 seconds maps to slider position (30 - 10) / 2 = 10, checked below.
    g_UserSet->followInterval = 30;
    OptionsPanel* panel = Open();
    EXPECT_EQ(bed->scene.Last("auto-switch"), "auto-switch off");
    EXPECT_EQ(bed->scene.Last("sound"), "sound on");
    EXPECT_EQ(panel->interval.value, 10);
    EXPECT_EQ(panel->interval.state, WidgetInactive) << "no switching: no interval";
    EXPECT_EQ(panel->intervalLabel.state, WidgetInactive);

    // A null effect means the switch has no scene call to check.
    struct Case {
        CheckBox* box;
        uint32_t flag;
        const char* effect;
    } cases[] = {
        {&panel->switchFish, UserSetRecord::kFlagSwitchFishAfterInterval, "auto-switch on"},
        {&panel->hidePointer, UserSetRecord::kFlagHideSystemCursor, nullptr},
        {&panel->quitOnMouse, UserSetRecord::kFlagCloseOnMouseMove, nullptr},
        {&panel->keepMonitor, UserSetRecord::kFlagRefuseMonitorPowerOff, nullptr},
        {&panel->sound, UserSetRecord::kFlagSoundOn, "sound off"},
    };
    // Each click must flip both the flag and the box's check state; a switch with an effect must
    // also make that effect the latest scene call.
    for (const Case& c : cases) {
        const bool before = (g_UserSet->flags1 & c.flag) != 0;
        bed->ClickWidget(*c.box);
        EXPECT_NE(before, (g_UserSet->flags1 & c.flag) != 0) << c.box->Text();
        EXPECT_EQ(c.box->isChecked != 0, !before);
        if (c.effect) {
            EXPECT_EQ(bed->scene.calls.back(), c.effect);
        }
    }
    // Auto-switch was turned on in the loop, which makes the interval slider usable again.
    EXPECT_EQ(panel->interval.state, WidgetNormal);

    // The interval: position x 2 + 10 seconds, from 10 to 210.
    panel->interval.SetValue(100, true);
    // 100 x 2 + 10 = 210 seconds, stored and sent to the scene.
    EXPECT_EQ(g_UserSet->followInterval, 210u);
    EXPECT_EQ(bed->scene.Last("interval"), "interval 210");
    // The hint is the seconds, a space, then the slider's own text.
    EXPECT_EQ(std::string(panel->interval.Hint()), std::string("210 ") + panel->interval.Text());
    panel->interval.SetValue(0, true);
    // Position 0 gives the 10-second floor.
    EXPECT_EQ(g_UserSet->followInterval, 10u);
}

TEST_F(OptionsPanelTest, EachTextFieldHasATitleJustAboveIt)
{
    OptionsPanel* panel = Open();
    const struct {
        const SeparatorLabel* title;
        const Widget* field;
    } cases[] = {{&panel->textTitle, &panel->text}, {&panel->imeTextTitle, &panel->imeText}};
    for (const auto& c : cases) {
        EXPECT_TRUE(panel->Contains(c.title));
        EXPECT_TRUE(c.title->HasText());
        // Title and field share a left edge, and the title ends at or above the field's top, at
        // most 8 pixels above it.
        EXPECT_EQ(c.title->rect.left, c.field->rect.left) << c.title->Text();
        EXPECT_LE(c.title->rect.bottom, c.field->rect.top) << c.title->Text();
        EXPECT_GE(c.title->rect.bottom, c.field->rect.top - 8) << c.title->Text();
    }
}

TEST_F(OptionsPanelTest, TheWindowsKeySwitchKeepsItsFlagAndTheKeyboardsSetting)
{
    OptionsPanel* panel = Open();
    const auto keyboardWithoutKey
        = [] { return (g_RuntimeOptions->flags & RuntimeOptions::kFlagKeyboardWithoutWindowsKey) != 0; };
    // The runtime flag is cleared first, so only the click can set it.
    g_RuntimeOptions->flags &= ~RuntimeOptions::kFlagKeyboardWithoutWindowsKey;
    // One click sets both the stored setting and the runtime option; the second click clears both.
    bed->ClickWidget(panel->noWindowsKey);
    EXPECT_TRUE(g_UserSet->flags1 & UserSetRecord::kFlagKeyboardWithoutWindowsKey);
    EXPECT_TRUE(keyboardWithoutKey());
    bed->ClickWidget(panel->noWindowsKey);
    EXPECT_FALSE(g_UserSet->flags1 & UserSetRecord::kFlagKeyboardWithoutWindowsKey);
    EXPECT_FALSE(keyboardWithoutKey());
}

} // namespace options_panel_test
} // namespace
} // namespace tmtest
