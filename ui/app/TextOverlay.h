#pragma once
// The caption overlay: a global text object whose active word the saver application's window
// procedure consults (while it is set, commands and right clicks go straight to the framework).
// Nothing in the program sets the word, so it stays 0.

#include "ui/toolkit/GrowableArray.h"
#include "ui/toolkit/TextRenderer.h"

#include <cstdint>

class TextOverlay {
public:
    int32_t active = 0;
    int32_t words[2] = {0, 0};
    float parameters[3] = {5.0f, 15.0f, 8.0f};
    TextRenderer text;
    GrowableArray<void*> items {1};
};

extern TextOverlay g_TextOverlay;
