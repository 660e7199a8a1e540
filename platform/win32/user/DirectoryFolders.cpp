/*
 * Works out and makes the folders in which a user's window directory may live. PlacesOfThisUser
 * reads the environment and the host name, and DisplayFolderCandidates turns those places into
 * paths for one display, best first. MakeDisplayFolder or PrivateDisplayFolder then makes or
 * checks a candidate and its parent place. Each level is accepted only when lstat shows a folder
 * owned by the current user with no group or other permission bits.
 */
#include "platform/win32/user/DirectoryFolders.h"

#include "platform/win32/HomeFolder.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::user {

namespace {

// An absolute folder named by a variable; empty otherwise.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    // Only a value starting with '/' counts; an unset or relative variable gives empty, and that
    // place is skipped.
    return value && value[0] == '/' ? StripTrailingSlashes(value) : std::string();
}

std::string HostName()
{
    char name[256] = {};
    // Reading at most one byte less than the zeroed buffer keeps the name terminated even when it
    // is cut short.
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    std::string host;
    for (const char* c = name; *c; ++c)
        host += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' ? *c : '_';
    return host;
}

// Whether a folder is ours alone: a real folder (no link), owned by us, closed to others.
bool PrivateFolder(const std::string& path, std::string* why)
{
    struct stat info;
    // lstat judges a symbolic link itself, so a link fails the folder test instead of being
    // followed.
    if (lstat(path.c_str(), &info) != 0) {
        if (why)
            *why = path + ": " + std::strerror(errno);
        return false;
    }
    // mode & 077 being zero means no permission for group or others: 0700 passes, 0755 fails.
    if (S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0)
        return true;
    if (why)
        *why = path + " is not a folder of this user alone";
    return false;
}

bool MakePrivateFolder(const std::string& path, std::string* why)
{
    // An existing entry is accepted here and then judged by PrivateFolder, so a folder someone
    // else made is refused rather than reused.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    return PrivateFolder(path, why);
}

std::string Parent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/a/b" gives "/a", while "/a" and a path without any slash both give "/".
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

DirectoryPlaces PlacesOfThisUser()
{
    DirectoryPlaces places;
    places.runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    places.temporary = "/tmp";
    places.cache = AbsoluteVariable("XDG_CACHE_HOME");
    if (places.cache.empty()) {
        const std::string home = HomeFolder();
        if (!home.empty())
            places.cache = home + "/.cache";
    }
    places.host = HostName();
    return places;
}

std::vector<DisplayFolder> DisplayFolderCandidates(const DirectoryPlaces& places, const std::string& display)
{
    std::vector<DisplayFolder> candidates;
    if (!places.runtime.empty())
        candidates.push_back({places.runtime + "/tidemere-windows/" + display, false});
    if (!places.temporary.empty())
        candidates.push_back(
            {places.temporary + "/tidemere-windows-" + std::to_string(getuid()) + "/" + display, false});
    if (!places.cache.empty()) {
        const std::string place
            = places.host.empty() ? "tidemere-windows" : "tidemere-windows-" + places.host;
        candidates.push_back({places.cache + "/" + place + "/" + display, true});
    }
    return candidates;
}

bool MakeDisplayFolder(const DisplayFolder& folder, std::string* why)
{
    const std::string place = Parent(folder.path);
    // Only the cache candidate makes the level above its place (the cache folder itself), with a
    // plain mkdir and no privacy check on that level.
    if (folder.mayMakeParent && mkdir(Parent(place).c_str(), 0700) != 0 && errno != EEXIST) {
        *why = Parent(place) + ": " + std::strerror(errno);
        return false;
    }
    // The place is made before the display folder inside it; && stops at the first failure, so why
    // tells of that step.
    return MakePrivateFolder(place, why) && MakePrivateFolder(folder.path, why);
}

bool PrivateDisplayFolder(const std::string& path)
{
    return PrivateFolder(Parent(path), nullptr) && PrivateFolder(path, nullptr);
}

} // namespace platform::user
