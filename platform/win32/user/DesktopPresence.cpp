/*
 * Decides whether a person could answer a dialog. CI or TM_NO_MESSAGE_BOX rules it out, as does
 * having neither an X nor a Wayland display, or naming one of SDL's two headless drivers in
 * SDL_VIDEODRIVER.
 */
#include "platform/win32/user/DesktopPresence.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace platform::user {

bool DesktopPresent()
{
    if (std::getenv("CI") || std::getenv("TM_NO_MESSAGE_BOX"))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty value counts as unset, so DISPLAY="" with no WAYLAND_DISPLAY still means no
    // desktop.
    if ((!display || !*display) && (!wayland || !*wayland))
        return false;
    return !IsHeadlessVideo(std::getenv("SDL_VIDEODRIVER"));
}

bool IsHeadlessVideo(const char* driver)
{
    return driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

bool HeadlessVideoAsked()
{
    const char* drivers = std::getenv("SDL_VIDEODRIVER");
    if (!drivers)
        return false;
    std::istringstream list(drivers);
    std::string name;
    // Each comma-separated name is tested on its own, so "x11,dummy" counts as headless, while
    // DesktopPresent compares the whole variable and would not match it.
    while (std::getline(list, name, ',')) {
        if (IsHeadlessVideo(name.c_str()))
            return true;
    }
    return false;
}

} // namespace platform::user
