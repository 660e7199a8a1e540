// Folders and files by Windows-style path: the current folder, creating and removing, attributes,
// renaming.

#include "platform/win32/HostPath.h"
#include "platform/win32/fs/Win32Errors.h"

#include <errhandlingapi.h>
#include <winbase.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "The directory name is invalid": a folder call on something that is no folder.
constexpr DWORD kErrorDirectory = 267;

// Reads the current errno, so it must be called right after the failing host call, before anything
// else can change errno.
bool Fail(const std::string& hostPath)
{
    SetLastError(platform::Win32ErrorFromErrno(errno, hostPath));
    return false;
}

// A null path is an invalid parameter and an empty one is "path not found". In both cases the last
// error is set and false is returned.
bool CheckPath(LPCSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

// Flushes a folder's entries (a rename in it) to disk.
void SyncFolderOf(const std::string& hostPath)
{
    // The folder part of a path: "a/b" gives "a", "/b" gives "/", and "b" gives ".".
    const size_t slash = hostPath.find_last_of('/');
    const std::string folder
        = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Failures to open or sync the folder are ignored, and the rename still counts as done.
        fsync(fd);
        ::close(fd);
    }
}

} // namespace

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) {
        SetLastError(platform::Win32ErrorFromErrno(errno, "."));
        return 0;
    }
    const std::string path = platform::WindowsPath(cwd);
    std::free(cwd);
    const DWORD needed = static_cast<DWORD>(path.size() + 1);
    if (!buffer || bufferLength < needed)
        return needed; // the size needed, terminating zero included
    std::memcpy(buffer, path.c_str(), needed);
    return needed - 1;
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!CheckPath(path))
        return FALSE;
    const std::string hostPath = platform::HostPath(path);
    if (chdir(hostPath.c_str()) != 0)
        return Fail(hostPath);
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!CheckPath(path))
        return FALSE;
    const std::string hostPath = platform::HostPath(path);
    if (mkdir(hostPath.c_str(), 0777) != 0)
        return Fail(hostPath);
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    if (!CheckPath(path))
        return FALSE;
    std::string hostPath = platform::HostPath(path);
    // Trailing slashes would make lstat follow a link to its target, so they are dropped first;
    // "/" is kept.
    while (hostPath.size() > 1 && hostPath.back() == '/')
        hostPath.pop_back();
    struct stat info;
    if (lstat(hostPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // A link to a folder is removed itself, never what it points at.
        struct stat target;
        // Only a link that points at a folder is unlinked. A link to a file, or a dangling link,
        // fails with kErrorDirectory.
        if (stat(hostPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
            if (unlink(hostPath.c_str()) != 0)
                return Fail(hostPath);
            return TRUE;
        }
        SetLastError(kErrorDirectory);
        return FALSE;
    }
    if (rmdir(hostPath.c_str()) != 0) {
        if (errno == ENOTDIR) {
            SetLastError(kErrorDirectory);
            return FALSE;
        }
        return Fail(hostPath);
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!CheckPath(path))
        return FALSE;
    const std::string hostPath = platform::HostPath(path);
    struct stat info;
    // lstat is used so that a link to a folder is unlinked like a file, while a real folder is
    // refused with ERROR_ACCESS_DENIED.
    if (lstat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(hostPath.c_str()) != 0)
        return Fail(hostPath);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    if (!CheckPath(path))
        return INVALID_FILE_ATTRIBUTES;
    const std::string hostPath = platform::HostPath(path);
    struct stat link;
    if (lstat(hostPath.c_str(), &link) != 0) {
        Fail(hostPath);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info = link;
    const bool isLink = S_ISLNK(link.st_mode);
    if (isLink && stat(hostPath.c_str(), &info) != 0)
        info = link; // a dangling link is still an entry
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    // The read-only bit comes only from EACCES on a write check, which follows links. Other errors
    // leave it clear, and folders never get it.
    if (access(hostPath.c_str(), W_OK) != 0 && errno == EACCES && !S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL MoveFileExA(LPCSTR existingPath, LPCSTR newPath, DWORD flags)
{
    if (!CheckPath(existingPath) || !CheckPath(newPath))
        return FALSE;
    const std::string from = platform::HostPath(existingPath);
    const std::string to = platform::HostPath(newPath);
    struct stat info;
    if (lstat(from.c_str(), &info) != 0)
        return Fail(from);
    // Without MOVEFILE_REPLACE_EXISTING, any entry at the target, a dangling link included, stops
    // the move.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(to.c_str(), &info) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // With write-through, the source's data is synced before the rename and the target's folder
    // after it. This way both the contents and the new name reach the disk.
    if (flags & MOVEFILE_WRITE_THROUGH) {
        const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            ::close(fd);
        }
    }
    // A failed rename is reported against the destination path.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return Fail(to);
    if (flags & MOVEFILE_WRITE_THROUGH)
        SyncFolderOf(to);
    return TRUE;
}
