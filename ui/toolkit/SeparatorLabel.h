#pragma once
// A label with an etched rule beside (or above, or below) its text; it never takes the mouse.

#include "ui/toolkit/Widget.h"

class SeparatorLabel : public Widget {
public:
    SeparatorLabel();
    void Paint(HDC dc, int left, int top, int right, int bottom) override;

    int32_t ruleOn = 1;
    int32_t gapLeft = 4; // between the rule and a right-aligned or centred text
    int32_t gapRight = 4; // between a left-aligned or centred text and the rule
    // 0 puts the rule at the top edge, 1 at the bottom edge, anything between at that fraction of
    // the height beside the text.
    float rulePosition = 0.5f;

private:
    void EtchedLine(HDC dc, int x1, int x2, int y);
};
