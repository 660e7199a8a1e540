#include "platform/win32/user/ProcessFiles.h"

#include "platform/win32/RegularFile.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform::user {

namespace {

std::string LockPath(const std::string& folder, const std::string& key)
{
    return folder + "/p-" + key + ".lock";
}

bool EndsWith(const std::string& text, const char* end)
{
    const size_t length = std::strlen(end);
    return text.size() > length && text.compare(text.size() - length, length, end) == 0;
}

// The process number at the start of text ("1234-..." or "1234"); 0 when there is none.
pid_t LeadingProcessId(const std::string& text)
{
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && pid > 0 && (*end == 0 || *end == '-') ? static_cast<pid_t>(pid) : 0;
}

// A process of this machine that no longer runs. Only for the temporaries: a pid says nothing
// about a process's other files, which its lock speaks for.
bool ProcessGone(pid_t pid)
{
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

bool LockHeld(const std::string& path)
{
    const int fd = OpenRegularFile(path, O_RDWR | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock query { };
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool held = fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    close(fd);
    return held;
}

bool PlainKey(const std::string& key)
{
    return !key.empty() && key.find('/') == std::string::npos && key.find("..") == std::string::npos;
}

} // namespace

int CreateProcessLock(const std::string& folder, const std::string& key)
{
    const std::string temporary = folder + "/p-" + key + ".tmp";
    const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct flock hold { };
    hold.l_type = F_WRLCK;
    hold.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &hold) != 0 || rename(temporary.c_str(), LockPath(folder, key).c_str()) != 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

bool ProcessAlive(const std::string& folder, const std::string& key)
{
    return LockHeld(LockPath(folder, key));
}

void RemoveProcessFiles(const std::string& folder, const std::string& key)
{
    unlink((folder + "/p-" + key + ".sock").c_str());
    unlink(LockPath(folder, key).c_str());
}

void RemoveStaleProcessFiles(const std::string& folder, const std::string& ownKey)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* item = readdir(dir))
        names.emplace_back(item->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (name.rfind("p-", 0) == 0 && (EndsWith(name, ".lock") || EndsWith(name, ".sock"))) {
            // A socket is bound only once its lock is in place, so one without a held lock is dead.
            const std::string key = name.substr(2, name.size() - 7);
            if (PlainKey(key) && key != ownKey && !ProcessAlive(folder, key))
                RemoveProcessFiles(folder, key);
        } else if (name.rfind("p-", 0) == 0 && EndsWith(name, ".tmp")) {
            // A lock still on its way to its name: its process may not have locked it yet.
            const std::string key = name.substr(2, name.size() - 6);
            if (key != ownKey && ProcessGone(LeadingProcessId(key)) && !LockHeld(path))
                unlink(path.c_str());
        } else if (name.rfind("w-", 0) == 0) {
            const size_t tmp = name.rfind(".tmp");
            if (tmp != std::string::npos && ProcessGone(LeadingProcessId(name.substr(tmp + 4))))
                unlink(path.c_str());
        }
    }
}

socklen_t ProcessSocketAddress(const std::string& folder, const std::string& key, sockaddr_un* address)
{
    const std::string path = folder + "/p-" + key + ".sock";
    *address = sockaddr_un {};
    address->sun_family = AF_UNIX;
    if (path.size() < sizeof(address->sun_path)) {
        std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    // A deep folder (a long runtime folder or display name) leaves no room for the path: the
    // socket then has an abstract name, which names no file. 64 bits of FNV-1a over the whole
    // path tell the folders and keys apart.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char name[64];
    const int length
        = std::snprintf(name, sizeof(name), "tidemere-%016llx", static_cast<unsigned long long>(hash));
    std::memcpy(address->sun_path + 1, name, static_cast<size_t>(length));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(length));
}

} // namespace platform::user
