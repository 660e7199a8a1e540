#pragma once
// A button: the stretched Button skin in its state frame, an optional image strip centred on it
// (its own state frames, or one fixed frame), and its text.

#include "ui/toolkit/SpriteStrip.h"
#include "ui/toolkit/Widget.h"

class PushButton : public Widget {
public:
    PushButton();
    void Paint(HDC dc, int left, int top, int right, int bottom) override;

    SpriteStrip image;
    uint8_t fixedFrame = 0; // 0: the frame follows the state
    int32_t drawSkin = 1;
    int32_t imageX = 0;
    int32_t imageY = 0;
};
