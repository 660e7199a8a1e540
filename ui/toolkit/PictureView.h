#pragma once
// A picture taller than its view, scrolled by a scroll bar counted in pixels (a view height per
// wheel notch).

#include "ui/toolkit/GdiBitmap.h"
#include "ui/toolkit/ScrollBar.h"
#include "ui/toolkit/WidgetContainer.h"

class PictureView : public WidgetContainer {
public:
    PictureView();

    // The scroll bar at the right, the view beside it.
    void Create(int x, int y, int width, int height) override;
    // 11 repaints the view.
    void OnCommand(uint32_t id, int code) override;
    void OnChildMouse(Widget* widget, UINT msg, WPARAM wParam, int x, int y) override;
    // The view: its frame, then the picture from the scroll position.
    void PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom) override;

    // Total = the picture's height, position 0; repaints the view.
    void SetPictureScroll();

    int32_t frameStyle = 1; // 1: a light line at the right edge; 2: a sunken frame
    GdiBitmap picture;
    Widget viewArea;
    ScrollBar scrollBar;
};
