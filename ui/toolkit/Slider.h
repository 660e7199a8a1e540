#pragma once
// A horizontal slider: the widget's own rectangle is the thumb, dragLimits is the track. Clicks on
// the track page, the thumb drags, the wheel steps by one.

#include "ui/toolkit/Widget.h"

class Slider : public Widget {
public:
    // Where the last press landed.
    enum HitPart : int32_t { TrackBefore = -2, None = 0, Thumb = 1, TrackAfter = 2 };

    Slider();
    void Paint(HDC dc, int left, int top, int right, int bottom) override;
    // The track is (x, y, x + width, y + thumb height), the thumb the SLThumb frame's size at x;
    // the height argument is not used.
    void Setup(uint16_t id, int x, int y, int width, int height, const char* text, const char* hint) override;
    // Inside the track; records which part was hit.
    bool HitTest(int x, int y, bool pressed) override;
    bool OnMouse(UINT msg, WPARAM wParam, int x, int y) override;

    // The value clamped to the range; a change places the thumb (and tells the owner with notify).
    void SetValue(int newValue, bool notify);
    // SetValue(value + delta, notify on).
    void Step(int delta);
    void SetRange(int newMinimum, int newMaximum);
    // Places the thumb for the value; with notify, the owner gets (id, 0).
    virtual void UpdateThumb(bool notify);

    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t pageStep = 5;
    int32_t hitPart = TrackBefore;
};
