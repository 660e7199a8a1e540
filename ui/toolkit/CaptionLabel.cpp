#include "ui/toolkit/CaptionLabel.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/SkinPainter.h"

CaptionLabel::CaptionLabel()
{
    typeCode = TypeCaptionLabel;
    styleIndex = 1;
}

void CaptionLabel::Paint(HDC dc, int left, int top, int right, int bottom)
{
    g_SkinPainter.DrawWidgetText(this, dc, left, top, right, bottom, 0, 0);
}
