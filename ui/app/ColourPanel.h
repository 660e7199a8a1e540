#pragma once
// The second tab: the light part of the settings. The main colour of each of the six light phases
// and their two extra colours as swatches, whether the light stays in one phase, how long a phase
// lasts, the light's intensity, and the colour chooser on the first phase's swatch, whose colour is
// also the water's.

#include "ui/app/BevelButton.h"
#include "ui/app/ColourChooser.h"
#include "ui/toolkit/CheckBox.h"
#include "ui/toolkit/SeparatorLabel.h"
#include "ui/toolkit/Slider.h"
#include "ui/toolkit/WidgetContainer.h"

class ColourPanelBase : public WidgetContainer {
public:
    enum : uint16_t {
        kTitle = 3001,
        kTitle2 = 3002,
        kFixedPhase = 3003,
        kDurationLabel = 3004,
        kDuration = 3005,
        kIntensityLabel = 3006,
        kIntensity = 3007,
        kDefaultWater = 3118,
    };
    // The water colour the aquarium came with (COLORREF).
    static constexpr COLORREF kDefaultWaterColour = 0x4E6428;

    void Create(int x, int y, int width, int height) override;
    void OnCommand(uint32_t id, int code) override;
    void RefreshFixedPhase();
    void UpdateDurationText();
    void UpdateIntensityText();
    // Only while the default water colour is chosen: the first swatch and the water take it.
    void ResetWaterColour();

    SeparatorLabel title, title2, durationLabel, intensityLabel;
    CheckBox fixedPhase, defaultWater;
    Slider duration, intensity;
    BevelButton mainSwatches[6];
    BevelButton extraSwatches[12];
    ColourChooser chooser;
};

class ColourPanel : public ColourPanelBase {
public:
    // Then the water takes the first phase's colour after a click on its swatch or a change in
    // the chooser.
    void OnCommand(uint32_t id, int code) override;
};
