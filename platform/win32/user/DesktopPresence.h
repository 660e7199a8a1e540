#pragma once
// Whether the program may show something a person must answer (a message box, a file dialog): a
// run without a desktop (no display, under CI, on SDL's offscreen or dummy video, or with
// TM_NO_MESSAGE_BOX set) must never wait for one.

namespace platform::user {

bool DesktopPresent();

} // namespace platform::user
