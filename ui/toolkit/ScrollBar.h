#pragma once
// A vertical scroll bar: up and down buttons, a track and a thumb over it. Its position is the first
// visible unit of total, page units being visible. It reports every move to its parent as command
// 11. Held buttons and a held track repeat through the surface's fire-on-press timer.

#include "ui/toolkit/Widget.h"
#include "ui/toolkit/WidgetContainer.h"

class ScrollBar : public WidgetContainer {
public:
    ScrollBar();

    // The buttons at the ends (their heights from the SBUp and SBDw frames), track and thumb
    // between them; then Layout.
    void Create(int x, int y, int width, int height) override;
    // By the low 16 bits: 12 one line up, 13 one line down, 14 one page toward the last track click.
    void OnCommand(uint32_t id, int code) override;
    // The thumb always sits on a track: the track area is painted first.
    void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom) override;
    // A thumb drag step: the position follows the thumb.
    void OnChildInvalidated(Widget* widget) override;
    // The wheel goes on to the parent's OnChildMouse.
    void OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y) override;
    void OnChildKey(Widget* widget, UINT msg, WPARAM wParam) override;
    // While the thumb is shown, a point on the track but off the thumb answers the (hidden) track
    // widget and, pressed, pages once.
    Widget* FindWidgetAt(int x, int y, bool pressed) override;

    // Position back within 0 .. total - page.
    virtual void Clamp();
    // Thumb size and place from position, page and total (the bare track when all fits);
    // repaints, then Notify.
    virtual void Layout();
    // The parent's OnCommand(11, 0).
    virtual void Notify();
    // Position += delta, clamped, laid out.
    void Step(int delta);
    // Track area between the buttons, in the scroll bar's coordinates.
    RECT TrackArea() const;

    int32_t position = 0;
    int32_t total = 0;
    int32_t lineStep = 1;
    int32_t page = 1;
    Widget upButton;
    Widget downButton;
    Widget thumb;
    Widget track;
    int32_t trackClickSide = 0;
    POINT lastTrackClick {0, 0};

private:
    bool m_trackHeld = false;
};
