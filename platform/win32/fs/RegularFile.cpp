#include "platform/win32/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode)
{
    // Without O_NONBLOCK the open of a FIFO waits for its other end; with it, a FIFO opened for
    // writing without a reader fails at once (ENXIO) and one opened for reading is refused below.
    const int fd = ::open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const int error = known ? EACCES : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) {
        const int status = fcntl(fd, F_GETFL);
        if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
    }
    return fd;
}

bool ReadRegularFile(const std::string& hostPath, size_t limit, std::string* bytes)
{
    bytes->clear();
    const int fd = OpenRegularFile(hostPath, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (!known || static_cast<unsigned long long>(info.st_size) > limit) {
        const int error = known ? EFBIG : errno;
        ::close(fd);
        errno = error;
        return false;
    }
    // The size may change while the file is read: never more than the limit, whatever it becomes.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || bytes->size() + static_cast<size_t>(got) > limit) {
            const int error = got < 0 ? errno : EFBIG;
            ::close(fd);
            bytes->clear();
            errno = error;
            return false;
        }
        if (got == 0)
            break;
        try {
            bytes->append(buffer, static_cast<size_t>(got));
        } catch (const std::bad_alloc&) {
            // The caller hears of the memory; the file does not stay open behind it.
            ::close(fd);
            bytes->clear();
            throw;
        }
    }
    ::close(fd);
    return true;
}

} // namespace platform
