#pragma once
// What the layer's modal loops (dialogs, message boxes) share.

#include <winuser.h>

namespace platform::user {

// The next message of the thread, waiting for one. False when the loop must end: on the quit
// request (quit set, with its code; the loop posts it again once it is over, so that the loop
// above ends too) or when no message can be had.
bool TakeModalMessage(MSG* msg, bool* quit, int* quitCode);

// The process was asked from outside to end (SIGTERM, SIGINT, a hang-up): it closes its windows
// and goes. A box that is up ends, and no further box shows; nobody is left to answer it, and
// one request must be enough to end the program.
void NoteQuitRequest();
bool QuitRequested();

} // namespace platform::user
