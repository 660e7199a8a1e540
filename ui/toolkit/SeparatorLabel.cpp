/*
 * Paints its text through the skin painter and then an etched rule: one line in the style's colour
 * for the current state and a shadow line one pixel below it.
 */
#include "ui/toolkit/SeparatorLabel.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/SkinPainter.h"

SeparatorLabel::SeparatorLabel()
{
    typeCode = TypeSeparatorLabel;
    hitEnabled = 0;
}

void SeparatorLabel::EtchedLine(HDC dc, int x1, int x2, int y)
{
    const StyleRecord& style = g_SkinPainter.GetStyle(styleIndex);
    // States outside 0 to 4 use the normal colour.
    const int s = state >= 0 && state <= 4 ? state : 0;
    g_SkinPainter.DrawLine(dc, x1, y, x2, y, style.colours[s]);
    g_SkinPainter.DrawLine(dc, x1, y + 1, x2, y + 1, style.shadow);
}

void SeparatorLabel::Paint(HDC dc, int left, int top, int right, int bottom)
{
    const int w = g_SkinPainter.DrawWidgetText(this, dc, left, top, right, bottom, 0, 0);
    if (!ruleOn)
        return;
    if (rulePosition == 0.0f) {
        EtchedLine(dc, left, right, top);
        return;
    }
    if (rulePosition == 1.0f) {
        EtchedLine(dc, left, right, bottom - 1);
        return;
    }
    const int y = top + int(rulePosition * float(bottom - top));
    const int flags = g_SkinPainter.GetStyle(styleIndex).flags;
    if (flags & DT_CENTER) {
        // With width 200, both gaps 4 and text 60 wide, side is 66: rules from 0 to 66 and from
        // 134 to 200. No rule is drawn when the text leaves no room.
        const int side = (right - left - gapLeft - gapRight - w) / 2;
        if (side <= 0)
            return;
        EtchedLine(dc, left, left + side, y);
        EtchedLine(dc, right - side, right, y);
    } else if (flags & DT_RIGHT) {
        EtchedLine(dc, left, right - gapLeft - w, y);
    } else {
        EtchedLine(dc, left + gapRight + w, right, y);
    }
}
