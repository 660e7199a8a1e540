#pragma once

#include "windef.h"

// Milliseconds since the layer's clock started; wraps after 49.7 days like Windows'.
DWORD GetTickCount();

// The layer's per-user "Windows folder" ($XDG_DATA_HOME/tidemere/windows, made on demand), with "\"
// separators and no trailing separator. Returns the length, or the size needed (with the
// terminator) when size is too small, or 0 on failure.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

// The layer answers as a Windows of the NT line, version 10.0, so version tests take their newest
// road. FALSE when the structure size is not set.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
