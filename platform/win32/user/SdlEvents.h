#pragma once
// Turns SDL's events into window messages with Windows' packing: input is queued on the window's
// thread, window-state changes are sent at once (as Windows sends them from its own loops).

#include <windef.h>

union SDL_Event;

namespace platform::user {

void TranslateSdlEvent(const SDL_Event& event);
// The foreign (X11) windows' news: parent resized or gone, child exposed.
void TranslateForeignEvents();
// The default answer to a press on a caption (WM_NCLBUTTONDOWN with HTCAPTION): the top-level
// window follows the mouse until the left button goes up, taking the mouse meanwhile.
void BeginCaptionDrag(HWND hwnd);

} // namespace platform::user
