#pragma once
// A text that takes the mouse (the GUI root's tab captions): style 1, only its text is painted.

#include "ui/toolkit/Widget.h"

class CaptionLabel : public Widget {
public:
    CaptionLabel();
    void Paint(HDC dc, int left, int top, int right, int bottom) override;
};
