// The C runtime's file calls over the host's, with Windows-style paths.

#include "platform/win32/HostPath.h"

#include <crt.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Permission asked for files the program creates; the process umask takes away the rest. The
// Windows permission bits (_S_IREAD, _S_IWRITE) only decide a read-only flag there, and a
// "write-only" file would be unreadable here, so they are not passed on.
static constexpr mode_t kCreateMode = 0666;

// End-to-end tests watch which files a program reads: with TM_FILE_TRACE naming a file, the path of
// every file opened for reading is appended to it, one a line, as the program named it.
static void TraceOpen(const char* path)
{
    const char* trace = std::getenv("TM_FILE_TRACE");
    if (!trace || !*trace)
        return;
    if (FILE* file = std::fopen(trace, "a")) {
        std::fprintf(file, "%s\n", path);
        std::fclose(file);
    }
}

int _open(const char* path, int flags, ...)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    int hostFlags = O_CLOEXEC;
    switch (flags & (_O_WRONLY | _O_RDWR)) {
    case _O_WRONLY:
        hostFlags |= O_WRONLY;
        break;
    case _O_RDWR:
        hostFlags |= O_RDWR;
        break;
    default:
        hostFlags |= O_RDONLY;
        break;
    }
    if (flags & _O_APPEND)
        hostFlags |= O_APPEND;
    if (flags & _O_CREAT)
        hostFlags |= O_CREAT;
    if (flags & _O_TRUNC)
        hostFlags |= O_TRUNC;
    if (flags & _O_EXCL)
        hostFlags |= O_EXCL;

    const std::string hostPath = platform::HostPath(path);
    const int fd = ::open(hostPath.c_str(), hostFlags, kCreateMode);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EACCES; // Windows refuses to open a folder as a file
        return -1;
    }
    if ((hostFlags & O_ACCMODE) == O_RDONLY)
        TraceOpen(path);
    return fd;
}

int _read(int fd, void* buffer, unsigned int count)
{
    if (count > static_cast<unsigned int>(INT_MAX))
        count = INT_MAX;
    unsigned int done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? static_cast<int>(done) : -1;
        }
        if (got == 0)
            break; // end of the file
        done += static_cast<unsigned int>(got);
    }
    return static_cast<int>(done);
}

int _write(int fd, const void* buffer, unsigned int count)
{
    if (count > static_cast<unsigned int>(INT_MAX))
        count = INT_MAX;
    unsigned int done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<unsigned int>(put);
    }
    return static_cast<int>(done);
}

long _lseek(int fd, long offset, int origin)
{
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<long>(::lseek(fd, offset, origin));
}

long _tell(int fd)
{
    return static_cast<long>(::lseek(fd, 0, SEEK_CUR));
}

int _close(int fd)
{
    return ::close(fd);
}

#undef fopen

FILE* tm_fopen(const char* path, const char* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // The Windows library's "t" (text mode) is the only mode on the host.
    std::string hostMode;
    for (const char* m = mode; *m; ++m) {
        if (*m != 't')
            hostMode += *m;
    }
    FILE* file = std::fopen(platform::HostPath(path).c_str(), hostMode.c_str());
    if (!file)
        return nullptr;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        errno = EACCES;
        return nullptr;
    }
    return file;
}
