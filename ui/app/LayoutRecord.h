#pragma once
// What the layout text gives the GUI root: the positions of the logo, the settings window's 3D
// view, the panel, the caption, the tabs and the buttons, and the colours of the texts, the hints
// and the transparent key. The text uses the grammar of the numbered text tables: rectangles
// "x y width height", points "x y", colours "red green blue".

#include "ui/app/GuiConfig.h"

#include <windows.h>

#include <cstdint>

class LayoutRecord {
public:
    // Layout keys.
    static constexpr int kKeyLogo = 9000;
    static constexpr int kKeyView = 9001;
    static constexpr int kKeyPanel = 9008;
    static constexpr int kKeyCaption = 9009;
    static constexpr int kKeyTabs = 9010;
    static constexpr int kKeyToolButtons = 9020;
    static constexpr int kKeySecondRow = 9030;
    static constexpr int kKeyStyleColours = 9050;
    static constexpr int kKeyCaptionColour = 9060;
    static constexpr int kKeyCaptionShadow = 9061;
    static constexpr int kKeyHintTint = 9062;
    static constexpr int kKeyKeyColour = 9099;
    static constexpr int kMaxRow = 10;

    explicit LayoutRecord(const GuiConfig& config);

    void SetDefaults();
    // SetDefaults, then the loose file name + ".txt"; false when it cannot be read (the defaults
    // stay). Sizes below 0 read as 0 and colour channels are kept within 0-255.
    bool Load(const char* name);

    // One rule for every place that asks whether the layout has a caption rectangle: its height is
    // greater than 0 (else the GUI shows pop-up hints).
    bool HasCaption() const { return caption.bottom > caption.top; }

    int32_t width;
    int32_t height;
    POINT logo;
    RECT view; // left, top, right, bottom
    RECT panel;
    RECT toolButtons[kMaxRow];
    RECT tabs[kMaxRow];
    RECT secondRow[kMaxRow];
    RECT caption;
    COLORREF keyColour;
    COLORREF styleColours[6]; // normal, hot, pressed, inactive, disabled, shadow
    COLORREF captionColour;
    COLORREF captionShadow;
    COLORREF hintTint;

private:
    const GuiConfig& m_config;
};
