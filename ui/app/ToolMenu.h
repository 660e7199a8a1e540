#pragma once
// The small menu the right mouse button opens over the scene: the upper half of its picture as the
// menu, the lower half under the hovered item as its highlight, and a row of the tooltip picture
// near the item. It fades in when it opens.

#include "ui/toolkit/ScreenQuad.h"

#include <cstdint>

struct ToolMenu {
    int32_t hovered = -1;
    float fade = 0.0f; // 0: closed
    POINT centre {0, 0};
    POINT topLeft {0, 0};
    ScreenQuad menu;
    ScreenQuad highlight;
    ScreenQuad tooltip;
};
