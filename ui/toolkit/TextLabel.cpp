/*
 * Types the widget as a text label with hit testing off; painting draws its text through the skin
 * painter.
 */
#include "ui/toolkit/TextLabel.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/SkinPainter.h"

TextLabel::TextLabel()
{
    typeCode = TypeTextLabel;
    hitEnabled = 0;
}

void TextLabel::Paint(HDC dc, int left, int top, int right, int bottom)
{
    g_SkinPainter.DrawWidgetText(this, dc, left, top, right, bottom, 0, 0);
}
