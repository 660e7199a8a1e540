#pragma once
// The third tab: the full-screen display mode, and the option switches of the settings record as
// check boxes with the follow interval as a slider. Each change goes into the settings at once and,
// where the running program needs it, to the scene, the keyboard or the pointer.

#include "ui/app/DisplayModeList.h"
#include "ui/toolkit/CheckBox.h"
#include "ui/toolkit/EditBox.h"
#include "ui/toolkit/ImeEditBox.h"
#include "ui/toolkit/SeparatorLabel.h"
#include "ui/toolkit/Slider.h"
#include "ui/toolkit/WidgetContainer.h"

class OptionsPanelBase : public WidgetContainer {
public:
    enum : uint16_t {
        kModeTitle = 7001,
        kModeList = 7002,
        kDesktopMode = 7003,
    };
    // The settings flag of "use the desktop mode".
    static constexpr uint32_t kFlagDesktopMode = 0x8;

    void Create(int x, int y, int width, int height) override;
    void OnCommand(uint32_t id, int code) override;
    // The list follows the desktop-mode switch: it shows the desktop mode and is inactive.
    void RefreshDisplayMode();
    // The chosen mode (the desktop mode with the switch on) goes into the settings, and the
    // program switches to it at its next frame.
    void ApplyDisplayMode();

    SeparatorLabel modeTitle;
    DisplayModeList modes;
    CheckBox desktopMode;
};

class OptionsPanel : public OptionsPanelBase {
public:
    enum : uint16_t {
        kSwitchFish = 7004,
        kHidePointer = 7005,
        kQuitOnMouse = 7006,
        kNoWindowsKey = 7007,
        kKeepMonitor = 7008,
        kSound = 7009,
        kIntervalLabel = 7010,
        kInterval = 7011,
        kText = 7012,
        kImeText = 7013,
        kTextTitle = 7014,
        kImeTextTitle = 7015,
    };

    void Create(int x, int y, int width, int height) override;
    void OnCommand(uint32_t id, int code) override;
    void SetUpControls();
    // The slider's seconds (position x 2 + 10) into the settings, its hint and the scene.
    void UpdateFollowInterval();

    CheckBox switchFish, hidePointer, quitOnMouse, noWindowsKey, keepMonitor, sound;
    SeparatorLabel intervalLabel;
    Slider interval;
    EditBox text;
    ImeEditBox imeText;
    // What each text field takes, above it.
    SeparatorLabel textTitle, imeTextTitle;
};
