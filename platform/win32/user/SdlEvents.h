#pragma once
// Turns SDL's events into window messages with Windows' packing: input is queued on the window's
// thread, window-state changes are sent at once (as Windows sends them from its own loops).

union SDL_Event;

namespace platform::user {

void TranslateSdlEvent(const SDL_Event& event);
// The foreign (X11) windows' news: parent resized or gone, child exposed.
void TranslateForeignEvents();

} // namespace platform::user
