#pragma once
// Pens and brushes: solid colours, or nothing at all (the null pen, the hollow brush).

#include "platform/win32/gdi/HandleTable.h"

#include <wingdi.h>

namespace platform::gdi {

class Pen : public GdiObject {
public:
    Pen(int style, int width, COLORREF colour) : style(style), width(width), colour(colour) { }
    bool Draws() const { return style != PS_NULL; }

    int style;
    int width;
    COLORREF colour;
};

class Brush : public GdiObject {
public:
    Brush(UINT style, COLORREF colour) : style(style), colour(colour) { }
    bool Paints() const { return style != BS_NULL; }

    UINT style;
    COLORREF colour;
};

} // namespace platform::gdi
