/*
 * Translates errno from a failed host file call into the Windows ERROR_* code. Only ENOENT
 * consults the file system, to tell a missing file from a missing folder. Any errno not listed
 * becomes ERROR_ACCESS_DENIED.
 */
#include "platform/win32/fs/Win32Errors.h"

#include <winerror.h>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

// Trailing slashes go first, so "a/b/" checks "a" and "/x" checks "/". A name with no slash counts
// as being in the current folder. The parent counts only if it is a folder.
bool ParentFolderExists(const std::string& hostPath)
{
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true; // the current folder
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info;
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

DWORD Win32ErrorFromErrno(int error, const std::string& hostPath)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ParentFolderExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    // Disk full, quota exceeded and I/O errors all become ERROR_WRITE_FAULT.
    case EDQUOT:
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

} // namespace platform
