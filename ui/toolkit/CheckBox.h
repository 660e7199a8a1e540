#pragma once
// A check box: the CheckBox skin in its state frame, the check mark while checked, and the text
// beside it. It never toggles itself: its owner's command handler calls Toggle.

#include "ui/toolkit/Widget.h"

class CheckBox : public Widget {
public:
    CheckBox();
    void Paint(HDC dc, int left, int top, int right, int bottom) override;
    // Inverts isChecked and repaints; answers the new value.
    int32_t Toggle();

    int32_t isChecked = 0;
    int32_t sized = 0; // the rectangle has been fitted to the content
};
