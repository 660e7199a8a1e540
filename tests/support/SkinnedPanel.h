#pragma once
// A surface with one of each control of the GUI toolkit on a panel, skinned from an install
// folder's "Icons" pack, over a painted water background. The render test paints it in every state
// and the end-to-end program lets a user (or xdotool) drive it; every command is written down.

#include "ui/toolkit/CaptionLabel.h"
#include "ui/toolkit/CheckBox.h"
#include "ui/toolkit/DropList.h"
#include "ui/toolkit/EditBox.h"
#include "ui/toolkit/ImeEditBox.h"
#include "ui/toolkit/ListBox.h"
#include "ui/toolkit/PushButton.h"
#include "ui/toolkit/SeparatorLabel.h"
#include "ui/toolkit/Slider.h"
#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/TextLabel.h"

#include <functional>
#include <string>

namespace tmtest {

// Control ids of the panel.
enum SkinnedPanelId : uint16_t {
    kPlayButton = 101,
    kStopButton = 102,
    kOffButton = 103,
    kSoundCheck = 111,
    kPointerCheck = 112,
    kMonitorCheck = 113,
    kVolumeSlider = 121,
    kSpeedSlider = 122,
    kModeList = 131,
    kTitleList = 132,
    kNameBox = 141,
    kImeBox = 142,
};

// The skin from installFolder/Icons.kmf (the current folder for an empty one), the overlay's fonts and styles
// and a set of text colours. False when the pack cannot be read.
bool LoadPanelSkin(const std::string& installFolder);

class SkinnedPanel : public WidgetContainer {
public:
    static constexpr int kSurfaceWidth = 600;
    static constexpr int kSurfaceHeight = 380;
    // Where the panel lies on the surface.
    static constexpr int kPanelX = 20;
    static constexpr int kPanelY = 40;
    // The colour key of the background's corner (transparent in the overlay).
    static constexpr COLORREF kKeyColour = RGB(255, 0, 255);

    // Makes the surface's bitmaps (the water background) and puts the tabs and the panel on it.
    explicit SkinnedPanel(SurfaceWindow& surface);

    // Check boxes toggle; every command goes to the log as "<id> <what>".
    void OnCommand(uint32_t id, int code) override;

    std::function<void(const std::string&)> log;

    CaptionLabel tabs[3];
    SeparatorLabel buttonsTitle, switchesTitle, levelsTitle, modeTitle, titlesTitle;
    PushButton play, stop, off;
    CheckBox sound, pointer, monitor;
    Slider volume, speed;
    TextLabel volumeText;
    EditBox name;
    ImeEditBox ime;
    DropList modes;
    ListBox titles;
    TextLabel status;

private:
    void Log(const std::string& line);
    SurfaceWindow& m_surface;
};

} // namespace tmtest
