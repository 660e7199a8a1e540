#pragma once
// Whether the program may show something a person must answer (a message box, a file dialog): a
// run without a desktop (no display, under CI, on SDL's offscreen or dummy video, or with
// TM_NO_MESSAGE_BOX set) must never wait for one.

namespace platform::user {

bool DesktopPresent();

// Whether a video driver shows nothing to anybody (SDL's offscreen and dummy drivers).
bool IsHeadlessVideo(const char* driver);
// Whether such a driver was asked for by name (SDL_VIDEODRIVER, a name or a comma-separated list),
// as the tests and benchmarks do. SDL also falls back to one on its own where no display opens,
// and a program that then draws into nothing serves nobody.
bool HeadlessVideoAsked();

} // namespace platform::user
