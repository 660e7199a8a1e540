/*
 * Paints a check box as its skin part plus text and flips its checked flag on request.
 */
#include "ui/toolkit/CheckBox.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/SkinPainter.h"

#include <algorithm>

CheckBox::CheckBox()
{
    typeCode = TypeCheckBox;
}

void CheckBox::Paint(HDC dc, int left, int top, int right, int bottom)
{
    // The mark is drawn only for a visible, hit-enabled box in a state below WidgetInactive.
    const int showMark = isChecked && visible && hitEnabled && state < WidgetInactive ? 1 : 0;
    const int box = g_SkinPainter.DrawSkinPart(typeCode, dc, left, top, right, bottom, state, showMark);
    if (!HasText())
        return;
    // The text starts 4 pixels past the box width that DrawSkinPart answered.
    const int textWidth = g_SkinPainter.DrawWidgetText(this, dc, left, top, right, bottom, box + 4, 0);
    if (!sized) {
        // The hit area shrinks once to the box and the text.
        sized = 1;
        rect.right = std::min(rect.right, rect.left + box + textWidth + 16);
    }
}

int32_t CheckBox::Toggle()
{
    isChecked = !isChecked;
    RepaintInParent();
    return isChecked;
}
