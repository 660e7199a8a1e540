#pragma once
// The colour panel's embedded colour chooser: red, green and blue sliders, a hue and saturation
// wheel and a brightness slider, editing the colour of one swatch. Every change goes into the
// swatch and to the owner as command 3040 with the swatch's light phase.

#include "ui/app/HsbColour.h"
#include "ui/toolkit/Slider.h"
#include "ui/toolkit/SpriteStrip.h"
#include "ui/toolkit/WidgetContainer.h"

class BevelButton;

class ColourChooser : public WidgetContainer {
public:
    enum : uint16_t {
        kChooser = 3040,
        kRed = 3041,
        kGreen = 3042,
        kBlue = 3043,
        kBrightness = 3044,
        kWheel = 3045,
    };
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 94;
    static constexpr COLORREF kBackground = 0xC8FFFF;

    // A slider whose area the chooser clears before it is drawn.
    class ChooserSlider : public Slider {
    public:
        void Paint(HDC dc, int left, int top, int right, int bottom) override;
    };

    ColourChooser();

    // The chooser's frame, sliders and wheel (the "HSL" picture decides the wheel's size).
    void Create(int x, int y, int width, int height) override;
    // Opens for swatch (closes instead when open), placed centred under it; asPopup makes it the
    // pop-up container.
    void OpenFor(BevelButton* swatch, bool asPopup);
    void Close(bool releasePopup);
    // Takes the swatch's colour without telling anyone.
    void SetTarget(BevelButton* swatch);
    void OnCommand(uint32_t id, int code) override;
    // From the sliders' red, green and blue (fromRgb) or from hue, saturation and brightness.
    void ApplyChange(bool fromRgb);
    void UpdateTexts(bool rgb);
    void OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y) override;
    void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom) override;
    // The wheel's hue and saturation at (x, y) in chooser coordinates; false outside its circle.
    bool WheelAt(int x, int y, float* hue, float* saturation) const;

    uint8_t red = 0, green = 0, blue = 0;
    HsbColour hsb;
    BevelButton* target = nullptr;
    int32_t open = 0;
    float radius = 42.0f;
    Widget frame;
    ChooserSlider redSlider, greenSlider, blueSlider, brightnessSlider;
    Widget wheel;
    SpriteStrip wheelImage;

private:
    void TakeColour(BevelButton* swatch);
    void SetSliders();
};
