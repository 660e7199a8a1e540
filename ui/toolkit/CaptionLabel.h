#pragma once
// A text that takes the mouse (the GUI root's tab captions): style 1, only its text is painted.
// The GUI root's caption (the hint of the hovered control) is one too: it keeps the text in the
// root's caption buffer and, when the layout gives a caption rectangle, shows it right-aligned in
// it, as wide as the text.

#include "ui/toolkit/Widget.h"

class CaptionLabel : public Widget {
public:
    CaptionLabel();
    void Paint(HDC dc, int left, int top, int right, int bottom) override;

    // Answers whether the caption changed: not without a buffer, not for a text equal (ignoring
    // case) to a non-empty current text, not for a null text over an empty one. The text goes into
    // the buffer (cut to its size). With a fit area of some height the label sits at the area's
    // right edge, as wide as the text + 2 (at most the area), and repaints the wider of its old
    // and new extent.
    bool SetFittedText(const char* newText);

    RECT fitArea {0, 0, 0, 0}; // the layout's caption rectangle
    char* buffer = nullptr; // the caption text (owned by the GUI root)
    int32_t bufferSize = 0;
};
