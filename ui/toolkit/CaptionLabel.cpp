/*
 * Sets up the caption label. For the root's caption, it copies the hint text into the shared
 * buffer and sizes the label to the measured text width inside the fit area.
 */
#include "ui/toolkit/CaptionLabel.h"

#include "ui/toolkit/ControlTypes.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/SkinPainter.h"
#include "ui/toolkit/SurfaceWindow.h"

#include <algorithm>
#include <cstring>

CaptionLabel::CaptionLabel()
{
    typeCode = TypeCaptionLabel;
    styleIndex = 1;
}

void CaptionLabel::Paint(HDC dc, int left, int top, int right, int bottom)
{
    g_SkinPainter.DrawWidgetText(this, dc, left, top, right, bottom, 0, 0);
}

bool CaptionLabel::SetFittedText(const char* newText)
{
    if (!buffer || bufferSize <= 0)
        return false;
    // With a null text, only a non-empty buffer counts as a change; with a text, an empty buffer
    // always counts as one.
    if (newText ? buffer[0] && lstrcmpiA(newText, buffer) == 0 : !buffer[0])
        return false;
    const char* shown = newText ? newText : "";
    const size_t length = std::min(std::strlen(shown), size_t(bufferSize - 1));
    std::memmove(buffer, shown, length);
    buffer[length] = '\0';
    if (RectHeight(fitArea) <= 0)
        return true;

    int width = 0;
    if (buffer[0]) {
        SurfaceWindow* root = GetRoot();
        const StyleRecord& style = g_SkinPainter.GetStyle(styleIndex);
        const SIZE size = g_SkinPainter.MeasureText(
            root ? root->Dc() : nullptr, buffer, g_SkinPainter.GetFont(style.font));
        width = std::min(int(size.cx) + 2, RectWidth(fitArea));
    }
    const int oldWidth = RectWidth(rect);
    // First widened to the larger of the old and new widths, so SetText repaints both extents.
    // E.g. old 80 and new 50 repaints 80 pixels, then the left edge moves in to 50.
    rect = RECT {fitArea.right - std::max(width, oldWidth), fitArea.top, fitArea.right, fitArea.bottom};
    SetText(buffer);
    rect.left = fitArea.right - width;
    return true;
}
