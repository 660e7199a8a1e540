#include "platform/win32/user/DesktopPresence.h"

#include <cstdlib>
#include <string_view>

namespace platform::user {

bool DesktopPresent()
{
    if (std::getenv("CI") || std::getenv("TM_NO_MESSAGE_BOX"))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy"))
        return false;
    return true;
}

} // namespace platform::user
