#pragma once
// The hint of the hovered control shown at the mouse when the layout has no caption: a marker that
// grows until the hint's delay is over, then a box with the text.

#include "ui/toolkit/ScreenQuad.h"
#include "ui/toolkit/TextRenderer.h"

#include <cstdint>

struct HintPopup {
    float timer = 0.0f; // seconds since the hovered control changed
    int32_t pending = 0; // the text changed and is built at the next show
    TextRenderer text;
    ScreenQuad box;
    ScreenQuad marker;
};
