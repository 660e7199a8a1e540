// The Windows version the layer reports.

#include <errhandlingapi.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include <cstring>

// Fills in fixed version numbers, the NT platform id and an empty service-pack string; a size
// below OSVERSIONINFOA fails.
BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 19045;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    return TRUE;
}
