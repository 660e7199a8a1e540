#pragma once
// The size of a display as it is now. SDL reads the sizes of the displays once, when video starts:
// an X screen that changes size later (xrandr, a monitor switched off, a laptop undocked) keeps
// its old size there, while the window manager already fits full-screen windows to the new one.
// On X with one display, the X screen's own size is asked of the server instead.

namespace platform::user {

// The desktop size of SDL display index display; false when SDL knows no such display.
bool CurrentScreenSize(int display, int* width, int* height);

} // namespace platform::user
