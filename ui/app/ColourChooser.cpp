/*
 * A pop-up that edits one swatch's colour with red, green, blue and brightness sliders and a
 * hue-saturation wheel. The colour is kept both as red, green, blue and as HSB. ApplyChange
 * converts whichever side the user moved into the other, writes the swatch, repaints it and tells
 * the parent. OpenFor adds the frame, the wheel and the sliders as children, and Close removes
 * them. Children paint through PaintChild, which clears their area to the background before
 * drawing the frame's legends or the wheel and its marker.
 */
#include "ui/app/ColourChooser.h"

#include "ui/app/BevelButton.h"
#include "ui/app/GuiRoot.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/WidgetGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The wheel's top-left corner in the chooser; its size follows the wheel image in Create.
constexpr int kWheelX = 110;
constexpr int kWheelY = 4;
constexpr int kSliderX = 26;
constexpr int kSliderWidth = 80;
constexpr int kSliderHeight = 16;

// The same colour on both sides of the bevel gives a plain outline.
void Frame(HDC dc, const RECT& r, COLORREF colour)
{
    g_SkinPainter.DrawBevel(dc, r.left, r.top, r.right, r.bottom, colour, colour, -1);
}

} // namespace

void ColourChooser::ChooserSlider::Paint(HDC dc, int left, int top, int right, int bottom)
{
    // The owner clears the slider's track first, and then the slider draws over it.
    if (owner)
        owner->PaintChild(this, dc, left, top, right, bottom);
    Slider::Paint(dc, left, top, right, bottom);
}

ColourChooser::ColourChooser()
{
    // The chooser and its frame share kChooser, the id ApplyChange sends to the parent.
    id = kChooser;
    frame.id = kChooser;
    frame.state = WidgetInactive;
    frame.paintThroughOwner = 1;
    frame.noHoverState = 1;
    frame.restoreBackground = 0;
    wheel.id = kWheel;
    wheel.paintThroughOwner = 1;
    wheel.notifyOwnerOfMouse = 1;
    wheel.restoreBackground = 0;
}

void ColourChooser::Create(int x, int y, int, int)
{
    WidgetContainer::Create(x, y, kWidth, kHeight);
    frame.rect = MakeRect(0, 0, kWidth, kHeight);
    if (g_GuiRoot)
        g_GuiRoot->FindIcon("HSL", 1, &wheelImage);
    if (wheelImage.Width() > 0)
        radius = std::min(float(wheelImage.Width()) / 2.0f, 42.0f);
    // A 3-pixel margin goes on each side: a radius of 42 gives a side of 90.
    const int side = int(2.0f * radius) + 6;
    wheel.rect = MakeRect(kWheelX, kWheelY, side, side);
    const struct {
        ChooserSlider* slider;
        uint16_t id;
        int y;
    } sliders[] = {{&redSlider, kRed, 8}, {&greenSlider, kGreen, 28}, {&blueSlider, kBlue, 48},
        {&brightnessSlider, kBrightness, 72}};
    for (const auto& s : sliders) {
        s.slider->Setup(s.id, kSliderX, s.y, kSliderWidth, kSliderHeight, nullptr, nullptr);
        s.slider->SetRange(0, 255);
        s.slider->restoreBackground = 0;
    }
}

void ColourChooser::TakeColour(BevelButton* swatch)
{
    target = swatch;
    // A null swatch gives black and leaves no target to write to.
    const COLORREF colour = swatch ? swatch->GetColour() : 0;
    red = GetRValue(colour);
    green = GetGValue(colour);
    blue = GetBValue(colour);
    hsb = RgbToHsb(red, green, blue);
}

void ColourChooser::SetSliders()
{
    redSlider.SetValue(red, false);
    greenSlider.SetValue(green, false);
    blueSlider.SetValue(blue, false);
    brightnessSlider.SetValue(int(hsb.brightness), false);
}

void ColourChooser::OpenFor(BevelButton* swatch, bool asPopup)
{
    // A call while the chooser is open closes it instead.
    if (open) {
        Close(true);
        return;
    }
    if (asPopup)
        SetPopupContainer(this);
    TakeColour(swatch);
    if (swatch) {
        const RECT& s = swatch->rect;
        // The chooser is centred on the swatch and set half a swatch height below it: a swatch
        // from 100 to 120 puts its top at 130.
        const int left = (s.left + s.right) / 2 - kWidth / 2;
        const int top = s.top + RectHeight(s) * 3 / 2;
        rect = MakeRect(left, top, kWidth, kHeight);
    }
    open = 1;
    AddWidget(&frame);
    AddWidget(&wheel);
    for (Slider* slider : {&redSlider, &greenSlider, &blueSlider, &brightnessSlider})
        AddWidget(slider);
    // All silently: a notification here would count as the user's change and turn the panel's
    // "default water colour" off each time the chooser opens.
    SetSliders();
    Repaint();
    // The RGB text goes to the colour sliders and the HSB text to brightness and the wheel. The
    // frame keeps the last text formed, the HSB one.
    UpdateTexts(true);
    UpdateTexts(false);
}

void ColourChooser::Close(bool releasePopup)
{
    // The popup hold is released only if this chooser still has it.
    if (releasePopup && g_PopupContainer == this)
        SetPopupContainer(nullptr);
    RemoveWidget(&frame);
    RemoveWidget(&wheel);
    for (Slider* slider : {&redSlider, &greenSlider, &blueSlider, &brightnessSlider})
        RemoveWidget(slider);
    open = 0;
    if (SurfaceWindow* root = GetRootHandle())
        root->Repaint();
}

void ColourChooser::SetTarget(BevelButton* swatch)
{
    // Same as opening, without moving the chooser or adding its children.
    TakeColour(swatch);
    SetSliders();
    wheel.RepaintInParent();
}

void ColourChooser::OnCommand(uint32_t commandId, int)
{
    // Only the low 16 bits carry the control id.
    switch (commandId & 0xFFFF) {
    case kRed:
    case kGreen:
    case kBlue:
        // All three channels are read back, whichever slider moved.
        red = uint8_t(redSlider.value);
        green = uint8_t(greenSlider.value);
        blue = uint8_t(blueSlider.value);
        ApplyChange(true);
        break;
    case kBrightness:
        // Hue and saturation stay; ApplyChange derives the new red, green and blue from them.
        hsb.brightness = float(brightnessSlider.value);
        ApplyChange(false);
        break;
    default:
        break;
    }
}

void ColourChooser::ApplyChange(bool fromRgb)
{
    if (fromRgb) {
        hsb = RgbToHsb(red, green, blue);
        // Only the brightness slider follows an RGB change. The wheel is repainted because hue and
        // saturation may have moved.
        brightnessSlider.SetValue(int(hsb.brightness), false);
        wheel.RepaintInParent();
    } else {
        HsbToRgb(hsb.hue, hsb.saturation, hsb.brightness, &red, &green, &blue);
        redSlider.SetValue(red, false);
        greenSlider.SetValue(green, false);
        blueSlider.SetValue(blue, false);
    }
    if (target) {
        target->SetColour(RGB(red, green, blue));
        target->RepaintInParent();
        if (parent)
            parent->OnCommand(kChooser, target->PhaseIndex());
    }
    UpdateTexts(fromRgb);
}

void ColourChooser::UpdateTexts(bool rgb)
{
    char text[64];
    if (rgb) {
        std::snprintf(text, sizeof(text), "R(%d)  G(%d)  B(%d)", red, green, blue);
        for (Slider* slider : {&redSlider, &greenSlider, &blueSlider})
            slider->SetHint(text, false);
    } else {
        // Saturation and brightness in 0..255 are shown as percentages: 128 gives 50%.
        std::snprintf(text, sizeof(text), "H(%d)  S(%d%%)  B(%d%%)", int(hsb.hue),
            int(hsb.saturation * 100.0f / 255.0f), int(hsb.brightness * 100.0f / 255.0f));
        brightnessSlider.SetHint(text, false);
        wheel.SetHint(text, false);
    }
    frame.SetHint(text, true);
}

bool ColourChooser::WheelAt(int x, int y, float* hue, float* saturation) const
{
    if (!RectContains(wheel.rect, x, y))
        return false;
    // The circle's centre is the rectangle's corner plus the 3-pixel margin plus the radius.
    const float cx = float(wheel.rect.left) + 3.0f + radius;
    const float cy = float(wheel.rect.top) + 3.0f + radius;
    // dy is flipped so that up on screen is a positive angle.
    const float dx = float(x) - cx, dy = cy - float(y);
    const float d = std::sqrt(dx * dx + dy * dy);
    // A point outside the circle, or a zero radius, is rejected before the division.
    if (d > radius || radius <= 0.0f)
        return false;
    // 57.29578 converts radians to degrees. atan2's -180..180 is moved to 0..360: straight down,
    // -90, becomes 270.
    float angle = std::atan2(dy, dx) * 57.29578f;
    if (angle < 0.0f)
        angle += 360.0f;
    *hue = angle;
    *saturation = std::min(d / radius * 255.0f, 255.0f);
    return true;
}

void ColourChooser::OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y)
{
    // Only a press, or a drag with exactly the left button held, changes the colour.
    if (widget != &wheel || !(msg == WM_LBUTTONDOWN || (msg == WM_MOUSEMOVE && wParam == MK_LBUTTON)))
        return;
    // Hue and saturation are written into hsb only for a point inside the circle; other points
    // leave them as they were.
    if (!WheelAt(x, y, &hsb.hue, &hsb.saturation))
        return;
    ApplyChange(false);
    wheel.RepaintInParent();
}

void ColourChooser::PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom)
{
    // A slider clears its whole track: it draws its thumb over whatever lies there.
    RECT area {left, top, right, bottom};
    // For a slider, the area becomes its drag limits, moved from the slider's rectangle to the
    // given left and top.
    if (const Slider* slider = dynamic_cast<const Slider*>(widget))
        area = OffsetRectBy(slider->dragLimits, left - slider->rect.left, top - slider->rect.top);
    g_SkinPainter.FillRect(dc, area, kBackground);
    if (widget == &frame) {
        Frame(dc, RECT {left, top, right, bottom}, 0);
        g_SkinPainter.DrawBevel(dc, left + 1, top + 1, right - 1, bottom - 1, 0xFFFFFF, 0x7F7F7F, -1);
        const struct {
            int top;
            COLORREF colour;
        } legends[] = {{6, 0x0000FF}, {26, 0x00FF00}, {46, 0xFF0000}};
        for (const auto& legend : legends) {
            const RECT box {left + 4, top + legend.top, left + 18, top + legend.top + 14};
            Frame(dc, box, 0);
            g_SkinPainter.FillRect(
                dc, RECT {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, legend.colour);
        }
        for (int x = 4; x < 18; ++x) {
            // A grey ramp beside the brightness slider: x from 4 to 17 gives v from 0 to 255.
            const int v = (x - 4) * 255 / 13;
            g_SkinPainter.FillRect(dc, RECT {left + x, top + 70, left + x + 1, top + 84}, RGB(v, v, v));
        }
    } else if (widget == &wheel) {
        wheelImage.DrawFrame(dc, left + 3, top + 3, 0);
        // The reverse of WheelAt: a saturation of 255 puts the marker on the rim, and y is
        // subtracted because screen y grows downward.
        const float r = hsb.saturation * radius / 255.0f;
        const float angle = hsb.hue / 57.29578f;
        const int mx = int(float(left) + 3.0f + radius + r * std::cos(angle));
        const int my = int(float(top) + 3.0f + radius - r * std::sin(angle));
        Frame(dc, RECT {mx - 3, my - 3, mx + 3, my + 3}, 0);
    }
}
