/*
 * A horizontal slider drawn with the shared g_SkinPainter: the widget's own rect is the thumb and
 * dragLimits is the track. Every change of value goes through SetValue, which clamps it to the
 * range and calls UpdateThumb to place the thumb by SetDragFraction and, when asked, send the
 * owner OnCommand(id, 0).
 */
#include "ui/toolkit/Slider.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/WidgetContainer.h"

#include <algorithm>

Slider::Slider()
{
    typeCode = TypeSlider;
}

void Slider::Paint(HDC dc, int left, int top, int right, int bottom)
{
    // The slider may be painted away from rect, so the track moves by the same shift: with
    // rect.left 100 painted at 110 it moves 10 to the right.
    const int dx = left - rect.left, dy = top - rect.top;
    const RECT track = OffsetRectBy(dragLimits, dx, dy);
    // The track shows only normal or inactive; hot and pressed are shown by the thumb alone.
    g_SkinPainter.DrawSkinPart(SkinPainter::PartSliderTrack, dc, track.left, track.top, track.right,
        track.bottom, state == WidgetInactive ? WidgetInactive : WidgetNormal, 1);
    g_SkinPainter.DrawSkinPart(SkinPainter::PartSliderThumb, dc, left, top, right, bottom, state, 1);
}

void Slider::Setup(uint16_t newId, int x, int y, int width, int, const char* newText, const char* newHint)
{
    const SpriteStrip& thumb = g_SkinPainter.sliderThumb;
    const int thumbHeight = thumb.FrameHeight();
    dragLimits = MakeRect(x, y, width, thumbHeight);
    Widget::Setup(newId, x, y, thumb.Width(), thumbHeight, newText, newHint);
    draggable = 1;
    UpdateThumb(false);
}

bool Slider::HitTest(int x, int y, bool)
{
    hitPart = None;
    if (!visible || !hitEnabled || state >= WidgetInactive || !RectContains(dragLimits, x, y))
        return false;
    // Sides are judged against the thumb: with the thumb at 40..52, x 30 is TrackBefore and x 52
    // is TrackAfter.
    hitPart = x < rect.left ? TrackBefore : x >= rect.right ? TrackAfter : Thumb;
    return true;
}

bool Slider::OnMouse(UINT msg, WPARAM wParam, int x, int y)
{
    if (notifyOwnerOfMouse && owner)
        owner->OnChildMouse(this, msg, wParam, x, y);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!HitTest(x, y, true))
            break;
        if (hitPart == Thumb) {
            dragOffset = POINT {x - rect.left, y - rect.top};
            dragging = 1;
        } else {
            Step(hitPart == TrackAfter ? pageStep : -pageStep);
        }
        break;
    case WM_MOUSEMOVE:
        if (dragging) {
            // The value follows the thumb with truncation: range 0..100 and a fraction of 0.456
            // give 45.
            if (MoveTo(x, y))
                SetValue(minimum + int(DragFraction() * float(maximum - minimum)), true);
        } else if (state == WidgetPressed && RectContains(dragLimits, x, y)) {
            // Held over the track: one page toward the mouse per move.
            if (x >= rect.right)
                Step(pageStep);
            else if (x < rect.left)
                Step(-pageStep);
        }
        break;
    case WM_LBUTTONUP:
        dragging = 0;
        break;
    case WM_MOUSEWHEEL:
        // Integer division: each 120 of forward wheel delta lowers the value by one, 240 by two,
        // and a delta under 120 does nothing.
        Step(GET_WHEEL_DELTA_WPARAM(wParam) / -WHEEL_DELTA);
        break;
    default:
        break;
    }
    return dragging != 0;
}

void Slider::SetValue(int newValue, bool notify)
{
    // With range 0..100, a value of 130 becomes 100.
    newValue = std::max(minimum, std::min(newValue, maximum));
    if (newValue == value) {
        // A drag step that keeps the value still puts the thumb back on the value's place.
        if (dragging)
            UpdateThumb(false);
        return;
    }
    value = newValue;
    UpdateThumb(notify);
}

void Slider::Step(int delta)
{
    SetValue(value + delta, true);
}

void Slider::SetRange(int newMinimum, int newMaximum)
{
    minimum = newMinimum;
    // The range is never inverted: SetRange(10, 5) gives 10..10.
    maximum = std::max(newMinimum, newMaximum);
    value = std::max(minimum, std::min(value, maximum));
    // The owner is not told, even when the clamp moved the value.
    UpdateThumb(false);
}

void Slider::UpdateThumb(bool notify)
{
    // A range of one value has no room to move in: the thumb stays at the start.
    SetDragFraction(maximum > minimum ? float(value - minimum) / float(maximum - minimum) : 0.0f);
    if (notify && owner)
        owner->OnCommand(id, 0);
}
