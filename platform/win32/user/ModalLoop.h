#pragma once
// What the layer's modal loops (dialogs, message boxes) share.

#include <winuser.h>

namespace platform::user {

// The next message of the thread, waiting for one. False when the loop must end: on the quit
// request (quit set, with its code; the loop posts it again once it is over, so that the loop
// above ends too) or when no message can be had.
bool TakeModalMessage(MSG* msg, bool* quit, int* quitCode);

} // namespace platform::user
