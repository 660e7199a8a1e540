#pragma once
// A program whose windows must be seen opens the display first, on the thread that will make
// them: where no display opens, every top-level window it made would fail, and the start can say
// at once which display it could not open.

#include <string>

namespace platform {

// False, with why naming the display ("cannot open the display \":5\""), when no display opens.
// Off-screen video asked for by name (SDL_VIDEODRIVER=offscreen or dummy) counts as a display.
bool OpenDisplay(std::string* why);

} // namespace platform
