#include "ui/toolkit/PushButton.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/SkinPainter.h"

PushButton::PushButton()
{
    typeCode = TypePushButton;
}

void PushButton::Paint(HDC dc, int left, int top, int right, int bottom)
{
    if (drawSkin)
        g_SkinPainter.DrawSkinPart(typeCode, dc, left, top, right, bottom, state, 1);
    if (image.Block()) {
        const int frame = fixedFrame ? fixedFrame : state;
        // An image without state frames of its own moves down a pixel while pressed.
        const int sink = state == WidgetPressed && (image.FrameCount() == 1 || fixedFrame) ? 1 : 0;
        image.DrawFrame(dc, left + imageX, top + imageY + sink, frame);
    }
    if (text)
        g_SkinPainter.DrawWidgetText(this, dc, left, top, right, bottom, 0, 0);
}
