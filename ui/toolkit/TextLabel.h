#pragma once
// A label that only shows its text; it never takes the mouse.

#include "ui/toolkit/Widget.h"

class TextLabel : public Widget {
public:
    TextLabel();
    void Paint(HDC dc, int left, int top, int right, int bottom) override;
};
