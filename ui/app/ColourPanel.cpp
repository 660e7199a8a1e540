/*
 * Builds and runs the light tab. Create sets up the labels, check boxes, sliders and swatches from
 * the GUI root by id, lays the twelve extra swatches out in a grid and fills the controls from the
 * saved light settings. OnCommand turns clicks and slider moves into light-cycle calls and
 * settings writes, and any chooser edit clears the default-water choice. ColourPanel sets the
 * water colour only after the base has handled the command.
 */
#include "ui/app/ColourPanel.h"

#include "aquarium/LightCycle.h"
#include "services/UserSetRecord.h"
#include "ui/app/GuiRoot.h"
#include "ui/app/GuiScene.h"
#include "ui/toolkit/RectMath.h"

#include <cstdio>

namespace {

// A COLORREF as the opaque 0xAARRGGBB the scene takes.
D3DCOLOR Opaque(COLORREF colour)
{
    // COLORREF keeps red in the low byte and the scene wants it high: RGB(10, 20, 30) becomes
    // 0xFF0A141E.
    return 0xFF000000u | (DWORD(GetRValue(colour)) << 16) | (DWORD(GetGValue(colour)) << 8)
        | DWORD(GetBValue(colour));
}

} // namespace

void ColourPanelBase::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    GuiRoot* root = g_GuiRoot;
    // Without a GUI root nothing is set up or filled in, and the panel stays an empty container.
    if (!root)
        return;
    const struct {
        Widget* widget;
        uint16_t id;
    } controls[] = {{&title, kTitle}, {&title2, kTitle2}, {&fixedPhase, kFixedPhase},
        {&durationLabel, kDurationLabel}, {&duration, kDuration}, {&intensityLabel, kIntensityLabel},
        {&intensity, kIntensity}, {&defaultWater, kDefaultWater}};
    // A widget whose set-up fails is not added.
    for (const auto& control : controls)
        if (root->SetUpWidget(control.widget, control.id))
            AddWidget(control.widget);
    duration.SetRange(0, g_LightCycle.GetDurationSliderMax());
    intensity.SetRange(0, 100);
    for (int i = 0; i < 6; ++i)
        if (root->SetUpWidget(&mainSwatches[i], BevelButton::kFirstMainSwatch + i))
            AddWidget(&mainSwatches[i]);
    // The pair swatches of phase i stand in a column from the first one's place.
    const bool haveGrid = root->SetUpWidget(&extraSwatches[0], BevelButton::kFirstExtraSwatch) != nullptr;
    const RECT first = extraSwatches[0].rect;
    // These positions replace the rects that set-up gave. For example, i = 5 is phase 2 in the
    // second row, at (first.left + 2(w + 4), first.top + h + 4). Without the first swatch no extra
    // swatch is placed.
    for (int i = 0; i < 12 && haveGrid; ++i) {
        BevelButton& swatch = extraSwatches[i];
        if (i > 0 && !root->SetUpWidget(&swatch, BevelButton::kFirstExtraSwatch + i))
            continue;
        const int phase = i / 2, w = RectWidth(first), h = RectHeight(first);
        swatch.rect = MakeRect(first.left + phase * (w + 4), first.top + (i % 2) * (h + 4), w, h);
        AddWidget(&swatch);
    }

    chooser.Create(0, 0, ColourChooser::kWidth, ColourChooser::kHeight);
    AddContainer(&chooser);
    chooser.OpenFor(&mainSwatches[0], false);

    const LightCycleSettings& light = g_UserSet->light;
    // The saved values go into the sliders before the text updates run, because those updates
    // write the slider positions back into the settings.
    duration.SetValue(int(light.durationSelector), false);
    intensity.SetValue(int(light.intensityPercent), false);
    RefreshFixedPhase();
    UpdateIntensityText();
    mainSwatches[0].RepaintInParent();
    defaultWater.isChecked = g_UserSet->colourPanelByte ? 1 : 0;
    defaultWater.RepaintInParent();
}

void ColourPanelBase::OnCommand(uint32_t commandId, int code)
{
    switch (commandId & 0xFFFF) {
    case kFixedPhase:
        // The check box's new state locks or frees the phase. The refresh then reads the check
        // mark back from bit 0 of the light flags and greys the duration slider while that bit is
        // set.
        g_LightCycle.LockPhase(fixedPhase.Toggle() != 0);
        RefreshFixedPhase();
        break;
    case kDuration:
        UpdateDurationText();
        break;
    case kIntensity:
        UpdateIntensityText();
        break;
    case ColourChooser::kChooser:
        // Any chooser edit ends the default-water choice, both in the settings and on the check
        // box. Here code is the edited swatch's light phase.
        g_UserSet->colourPanelByte = 0;
        if (defaultWater.isChecked) {
            defaultWater.isChecked = 0;
            defaultWater.RepaintInParent();
        }
        g_LightCycle.SetPhase(static_cast<unsigned>(code));
        break;
    case kDefaultWater:
        g_UserSet->colourPanelByte = uint8_t(defaultWater.Toggle() ? 1 : 0);
        ResetWaterColour();
        break;
    default:
        break;
    }
}

void ColourPanelBase::RefreshFixedPhase()
{
    const LightCycleSettings& light = g_UserSet->light;
    fixedPhase.isChecked = int32_t(light.flags & 1u);
    fixedPhase.RepaintInParent();
    duration.SetState((light.flags & 1u) ? WidgetInactive : WidgetNormal);
    duration.SetValue(int(light.durationSelector), false);
    UpdateDurationText();
}

void ColourPanelBase::UpdateDurationText()
{
    // The position is stored before the hint is built from the label's text and the light cycle's
    // duration text.
    g_UserSet->light.durationSelector = uint32_t(duration.value);
    char text[160];
    std::snprintf(
        text, sizeof(text), "%s %s", durationLabel.Text(), g_LightCycle.FormatPhaseDuration().c_str());
    duration.SetHint(text, true);
}

void ColourPanelBase::UpdateIntensityText()
{
    g_UserSet->light.intensityPercent = uint32_t(intensity.value);
    char text[160];
    // An intensity of 75 reads as the label's text followed by "75%", and the new value is applied
    // to the light at once.
    std::snprintf(text, sizeof(text), "%s %d%%", intensityLabel.Text(), intensity.value);
    intensity.SetHint(text, true);
    g_LightCycle.ApplyIntensity();
}

void ColourPanelBase::ResetWaterColour()
{
    if (!g_UserSet->colourPanelByte)
        return;
    mainSwatches[0].SetColour(kDefaultWaterColour);
    mainSwatches[0].RepaintInParent();
    chooser.SetTarget(&mainSwatches[0]);
    g_GuiScene->SetWaterColour(Opaque(kDefaultWaterColour));
}

void ColourPanel::OnCommand(uint32_t commandId, int code)
{
    ColourPanelBase::OnCommand(commandId, code);
    const uint32_t id = commandId & 0xFFFF;
    // The range check keeps code inside the six main colours.
    if ((id == BevelButton::kFirstMainSwatch || id == ColourChooser::kChooser) && code >= 0 && code < 6)
        g_GuiScene->SetWaterColour(Opaque(g_UserSet->light.mainColours[code]));
}
