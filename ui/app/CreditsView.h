#pragma once
// The credits: a list of roles and names with a picture, drawn once into a tall bitmap and scrolled
// up one pixel a step, with a pause while the picture is in view, then from the start again.

#include "ui/toolkit/GdiBitmap.h"
#include "ui/toolkit/TextLabel.h"

class CreditsView : public TextLabel {
public:
    static constexpr int kEntryCount = 55;
    static constexpr int kHoldSteps = 150;

    // The credits' text: "@" makes the next entry a heading; one character or less is a blank line.
    static const char* const kEntries[kEntryCount];

    void Paint(HDC dc, int left, int top, int right, int bottom) override;
    // The bitmap of a panel of width x height: the entries centred, headings in cyan over a
    // darker trail, the rest white, and the "QH" picture below them.
    void Build(int width, int height);
    void Reset();
    // One scroll step (every 0.1 s while the credits are shown).
    void Step();

    GdiBitmap bitmap;
    int32_t scroll = 0;
    int32_t lineHeight = 16;
    int32_t counter = 0;
};
