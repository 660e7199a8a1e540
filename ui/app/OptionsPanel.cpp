/*
 * Builds the options tab in two layers: the base sets up the display-mode list and the
 * desktop-mode switch, and the derived panel adds the option check boxes, the text fields and the
 * follow-interval slider. Both take their starting state from the settings record's flags1 and
 * write each click straight back into it. A chosen display mode is stored in the settings and
 * flagged to the host through g_DisplayChangePending. The derived Create and OnCommand call the
 * base first.
 */
#include "ui/app/OptionsPanel.h"

#include "app/AdapterEnumeration.h"
#include "app/KeyboardInput.h"
#include "app/SaverApp.h"
#include "app/UserSetRecord.h"
#include "aquarium/RuntimeOptions.h"
#include "ui/app/GuiRoot.h"
#include "ui/app/GuiScene.h"
#include "ui/app/NumberText.h"
#include "ui/app/TextTable.h"

namespace {

// Reads and writes single bits of flags1, the settings word that every check box of this tab
// mirrors.
bool Flag(uint32_t flag)
{
    return (g_UserSet->flags1 & flag) != 0;
}

void SetFlag(uint32_t flag, bool on)
{
    if (on)
        g_UserSet->flags1 |= flag;
    else
        g_UserSet->flags1 &= ~flag;
}

} // namespace

// ---- the display mode

void OptionsPanelBase::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    GuiRoot* root = g_GuiRoot;
    if (!root)
        return;
    if (root->SetUpWidget(&modeTitle, kModeTitle))
        AddWidget(&modeTitle);
    if (root->SetUpWidget(&desktopMode, kDesktopMode))
        AddWidget(&desktopMode);
    int v[4] = {0, 0, 0, 0};
    // The list's rectangle comes from the GUI rectangle table; without an entry the list is
    // neither created nor added.
    if (g_LanguageTables[kTextTableGuiRect].GetInt4(kModeList, &v[0], &v[1], &v[2], &v[3])) {
        modes.id = kModeList;
        modes.Create(v[0], v[1], v[2], v[3]);
        if (const char* hint = g_LanguageTables[kTextTableGuiHint].Text(kModeList))
            modes.dropButton.SetHint(hint, false);
        AddContainer(&modes);
    }
    // A stored desktop-mode choice with no known desktop mode is dropped and its check box made
    // inactive.
    if (Flag(kFlagDesktopMode) && g_DesktopModeIndex < 0) {
        SetFlag(kFlagDesktopMode, false);
        desktopMode.SetState(WidgetInactive);
    } else {
        desktopMode.SetState(WidgetNormal);
    }
    RefreshDisplayMode();
}

void OptionsPanelBase::RefreshDisplayMode()
{
    const bool desktop = Flag(kFlagDesktopMode);
    // The selection moves to the desktop mode only with the switch on; with it off, the list keeps
    // its own choice.
    if (desktop)
        modes.SetSelection(g_DesktopModeIndex, true);
    desktopMode.isChecked = desktop ? 1 : 0;
    desktopMode.RepaintInParent();
    modes.SetInactive(desktop);
    modes.Repaint();
}

void OptionsPanelBase::ApplyDisplayMode()
{
    // With nothing selected nothing is applied, even with the desktop switch on; an index outside
    // the adapter's mode list is ignored too.
    if (modes.selection < 0)
        return;
    const int index = Flag(kFlagDesktopMode) ? g_DesktopModeIndex : modes.selection;
    AdapterEnumeration& adapters = AdapterEnumeration::Instance();
    const auto& list = adapters.Adapter().displayModes;
    if (index < 0 || size_t(index) >= list.size())
        return;
    adapters.SelectDisplayModeAt(size_t(index));
    const D3DDISPLAYMODE& mode = list[size_t(index)];
    g_UserSet->displayModeWidth = mode.Width;
    g_UserSet->displayModeHeight = mode.Height;
    g_UserSet->displayModeRefreshRate = mode.RefreshRate;
    g_UserSet->displayModeFormat = uint32_t(mode.Format);
    // Tells the host that the stored mode should be switched to.
    g_DisplayChangePending = true;
}

void OptionsPanelBase::OnCommand(uint32_t commandId, int)
{
    // Only the low 16 bits name the control.
    switch (commandId & 0xFFFF) {
    case kModeList:
        ApplyDisplayMode();
        break;
    case kDesktopMode:
        // Flips the switch, stores the resulting mode and then makes the list and check box show
        // it.
        g_UserSet->flags1 ^= kFlagDesktopMode;
        ApplyDisplayMode();
        RefreshDisplayMode();
        break;
    default:
        break;
    }
}

// ---- the options

void OptionsPanel::Create(int x, int y, int width, int height)
{
    OptionsPanelBase::Create(x, y, width, height);
    SetUpControls();
}

void OptionsPanel::SetUpControls()
{
    GuiRoot* root = g_GuiRoot;
    if (!root)
        return;
    const struct {
        CheckBox* box;
        uint32_t flag;
    } boxes[] = {{&switchFish, UserSetRecord::kFlagSwitchFishAfterInterval},
        {&hidePointer, UserSetRecord::kFlagHideSystemCursor},
        {&quitOnMouse, UserSetRecord::kFlagCloseOnMouseMove},
        {&noWindowsKey, UserSetRecord::kFlagKeyboardWithoutWindowsKey},
        {&keepMonitor, UserSetRecord::kFlagRefuseMonitorPowerOff}, {&sound, UserSetRecord::kFlagSoundOn}};
    // The boxes take their ticks from the settings before the root sets them up.
    for (const auto& entry : boxes)
        entry.box->isChecked = Flag(entry.flag) ? 1 : 0;
    g_GuiScene->SetAutoSwitchFish(switchFish.isChecked != 0);
    Widget* controls[] = {&switchFish, &hidePointer, &quitOnMouse, &noWindowsKey, &keepMonitor, &sound,
        &intervalLabel, &interval, &text, &imeText, &textTitle, &imeTextTitle};
    // The array follows the id order, kSwitchFish (7004) to kImeTextTitle (7015), so controls[i]
    // gets id 7004 + i; reordering either side breaks the pairing.
    for (int i = 0; i < 12; ++i)
        if (root->SetUpWidget(controls[i], kSwitchFish + i))
            AddWidget(controls[i]);
    // The edit buffers take the widgets' narrow texts as wide strings.
    text.buffer.SetText(WideFromNarrow(text.Text()).c_str());
    imeText.buffer.SetText(WideFromNarrow(imeText.Text()).c_str());
    g_GuiScene->SetSoundEnabled(sound.isChecked != 0);
    const bool following = Flag(UserSetRecord::kFlagSwitchFishAfterInterval);
    intervalLabel.SetState(following ? WidgetNormal : WidgetInactive);
    interval.SetState(following ? WidgetNormal : WidgetInactive);
    // Seconds to slider position: 30 s gives (30 - 10) / 2 = 10; an odd 31 s also gives 10, which
    // UpdateFollowInterval then writes back as 30.
    interval.SetValue((int(g_UserSet->followInterval) - 10) / 2, false);
    UpdateFollowInterval();
}

void OptionsPanel::UpdateFollowInterval()
{
    const int seconds = interval.value * 2 + 10;
    g_UserSet->followInterval = uint32_t(seconds);
    // The hint reads the seconds followed by the slider's own text.
    interval.SetHint(FormatNumberAndText("%d %s", seconds, interval.Text()).c_str(), true);
    g_GuiScene->SetFollowInterval(float(seconds));
}

void OptionsPanel::OnCommand(uint32_t commandId, int code)
{
    // The base handles the display-mode ids; none of them matches a case below.
    OptionsPanelBase::OnCommand(commandId, code);
    switch (commandId & 0xFFFF) {
    case kSwitchFish: {
        // Toggle returns the box's new state; the slider and its label are usable only while the
        // switch is on.
        const bool on = switchFish.Toggle() != 0;
        SetFlag(UserSetRecord::kFlagSwitchFishAfterInterval, on);
        g_GuiScene->SetAutoSwitchFish(on);
        intervalLabel.SetState(on ? WidgetNormal : WidgetInactive);
        interval.SetState(on ? WidgetNormal : WidgetInactive);
        break;
    }
    case kHidePointer:
        SetFlag(UserSetRecord::kFlagHideSystemCursor, hidePointer.Toggle() != 0);
        if (g_GuiRoot)
            g_GuiRoot->UpdateCursorVisibility();
        break;
    case kQuitOnMouse:
        SetFlag(UserSetRecord::kFlagCloseOnMouseMove, quitOnMouse.Toggle() != 0);
        break;
    case kNoWindowsKey: {
        const bool on = noWindowsKey.Toggle() != 0;
        SetFlag(UserSetRecord::kFlagKeyboardWithoutWindowsKey, on);
        // The runtime options know how the keyboard is set up now.
        uint32_t& runtimeFlags = g_RuntimeOptions->flags;
        // With a keyboard device already in the requested mode nothing is rebuilt; otherwise the
        // runtime flag is set to match and the keyboard input is recreated in the new mode.
        const bool withoutKey = (runtimeFlags & RuntimeOptions::kFlagKeyboardWithoutWindowsKey) != 0;
        if (g_KeyboardInput.HasDevice() && withoutKey == on)
            break;
        if (on)
            runtimeFlags |= RuntimeOptions::kFlagKeyboardWithoutWindowsKey;
        else
            runtimeFlags &= ~RuntimeOptions::kFlagKeyboardWithoutWindowsKey;
        g_KeyboardInput.Create(g_GuiRoot ? g_GuiRoot->appWindow : nullptr, false, true, on);
        break;
    }
    case kKeepMonitor:
        SetFlag(UserSetRecord::kFlagRefuseMonitorPowerOff, keepMonitor.Toggle() != 0);
        break;
    case kSound: {
        const bool on = sound.Toggle() != 0;
        SetFlag(UserSetRecord::kFlagSoundOn, on);
        g_GuiScene->SetSoundEnabled(on);
        break;
    }
    case kInterval:
        UpdateFollowInterval();
        break;
    default:
        break;
    }
}
