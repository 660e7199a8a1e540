// The C runtime's file calls over the host's, with Windows-style paths.

#include "platform/win32/HostPath.h"
#include "platform/win32/RegularFile.h"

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
    int hostFlags = 0;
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

    const int fd = platform::OpenRegularFile(platform::HostPath(path), hostFlags, kCreateMode);
    if (fd < 0)
        return -1; // folders are refused too: Windows does not open a folder as a file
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

int _locking(int fd, int mode, long count)
{
    if ((mode != _LK_NBLCK && mode != _LK_UNLCK) || count <= 0) {
        errno = EINVAL;
        return -1;
    }
    // A lock of the open file description, not of the process: it is not lost when the process
    // closes another descriptor of the file, and two descriptors of one process keep each other
    // out, as two handles do on Windows.
    struct flock range { };
    range.l_type = mode == _LK_NBLCK ? F_WRLCK : F_UNLCK;
    range.l_whence = SEEK_CUR;
    range.l_start = 0;
    range.l_len = count;
    while (fcntl(fd, F_OFD_SETLK, &range) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            errno = EACCES;
        return -1;
    }
    return 0;
}

#undef fopen

FILE* tm_fopen(const char* path, const char* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // The file is opened as _open opens it, then handed to stdio. The Windows library's "t" (text
    // mode) is the only mode on the host; "x" (create a new file only) is given to the open.
    int flags = 0;
    switch (mode[0]) {
    case 'r':
        flags = O_RDONLY;
        break;
    case 'w':
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    std::string hostMode;
    for (const char* m = mode; *m; ++m) {
        if (*m == '+')
            flags = (flags & ~O_ACCMODE) | O_RDWR;
        if (*m == 'x')
            flags |= O_EXCL;
        if (*m != 't' && *m != 'x')
            hostMode += *m;
    }
    const int fd = platform::OpenRegularFile(platform::HostPath(path), flags, kCreateMode);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, hostMode.c_str());
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}
