#pragma once
// The caption overlay: a global text object whose active word the saver application's window
// procedure consults (while it is set, commands and right clicks go straight to the framework).
//
// PLACEHOLDER until the caption overlay exists: nothing sets the word.

class TextOverlay {
public:
    int active = 0;
};

extern TextOverlay g_TextOverlay;
