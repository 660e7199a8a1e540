#pragma once
// Where the X server has the pointer, asked of the server itself. SDL's global mouse state is a
// cache kept up by pointer motion events; a warped pointer (scripted input, a remote desktop)
// never updates it.

namespace platform::user {

// The pointer's position on the screen of the DISPLAY the program runs on; false when there is no
// X server to ask.
bool QueryX11Pointer(int* x, int* y);

} // namespace platform::user
