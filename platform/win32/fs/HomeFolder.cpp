/*
 * Finds the user's home folder: $HOME when it is an absolute path, otherwise the password entry
 * for the real user id, otherwise an empty string.
 */
#include "platform/win32/HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

// Trailing slashes are dropped but at least one character is kept, so "/home/u/" gives "/home/u"
// and "//" gives "/".
std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return StripTrailingSlashes(home);
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        return StripTrailingSlashes(found->pw_dir);
    return std::string();
}

} // namespace platform
