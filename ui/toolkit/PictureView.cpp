/*
 * Shows a picture in a view area beside a scroll bar, the scroll position being the picture row
 * drawn at the view's top. The view paints through this container, which draws the chosen frame
 * and then blits the picture from that row. Scroll commands repaint the view, and the wheel steps
 * a page per notch.
 */
#include "ui/toolkit/PictureView.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"

PictureView::PictureView()
{
    typeCode = TypePictureView;
    viewArea.typeCode = TypeListArea;
    viewArea.id = CommandListArea;
    viewArea.paintThroughOwner = 1;
    viewArea.notifyOwnerOfMouse = 1;
    viewArea.noHoverState = 1;
}

void PictureView::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    const int scrollWidth = g_SkinPainter.scrollUp.Width();
    // The page is the view's height, so one page step moves the picture by exactly one view.
    scrollBar.page = height;
    scrollBar.Create(width - scrollWidth, 0, scrollWidth, height);
    AddContainer(&scrollBar);
    viewArea.rect = MakeRect(0, 0, width - scrollWidth, height);
    AddWidget(&viewArea);
}

void PictureView::SetPictureScroll()
{
    scrollBar.total = picture.Height();
    scrollBar.position = 0;
    scrollBar.Layout();
    viewArea.RepaintInParent();
}

void PictureView::OnCommand(uint32_t commandId, int)
{
    if ((commandId & 0xFFFF) == CommandScrolled)
        viewArea.RepaintInParent();
}

void PictureView::OnChildMouse(Widget*, UINT msg, WPARAM wParam, int, int)
{
    // A forward notch (120) gives 120 / -120 = -1, one page up; deltas smaller than a notch divide
    // to 0 and do not scroll. Without a picture nothing scrolls.
    if (msg == WM_MOUSEWHEEL && picture.Dc())
        scrollBar.Step(GET_WHEEL_DELTA_WPARAM(wParam) / -WHEEL_DELTA * scrollBar.page);
}

void PictureView::PaintChild(Widget* widget, HDC dc, int left, int top, int right, int bottom)
{
    if (widget != &viewArea)
        return;
    RECT area {left, top, right, bottom};
    if (frameStyle == 1)
        g_SkinPainter.DrawLine(dc, right - 1, top, right - 1, bottom, 0xE0E0E0);
    else if (frameStyle == 2)
        g_SkinPainter.DrawBevelInset(dc, area, 0x202020, 0xE0E0E0, -1);
    if (picture.Dc())
        BitBlt(dc, area.left, area.top, RectWidth(area), RectHeight(area), picture.Dc(), 0,
            scrollBar.position, SRCCOPY);
}
