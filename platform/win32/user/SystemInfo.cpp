// System metrics, the layer's Windows folder, thread priority and the common controls.

#include "platform/win32/user/ScreenSize.h"
#include "platform/win32/user/Video.h"
#include "platform/win32/user/WindowTable.h"

#include <commctrl.h>
#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <sysinfoapi.h>

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reports 1024x768 unless the screen's real size can be read. If video is not ready yet,
// EnsureVideo is called, so the first call to this, on a thread where no thread has started video,
// makes that thread the video thread. On any other thread EnsureVideo returns false and the
// defaults stand.
void ScreenSize(int* width, int* height)
{
    *width = 1024;
    *height = 768;
    // The screen is known before the first window (a program centres its window on it).
    if (!platform::user::VideoReady() && !platform::user::EnsureVideo())
        return;
    int w = 0;
    int h = 0;
    // The defaults are overwritten only when CurrentScreenSize reports success, so a failed query
    // still leaves 1024x768.
    if (platform::user::CurrentScreenSize(0, &w, &h)) {
        *width = w;
        *height = h;
    }
}

// Makes every folder of an absolute path (mode 0700 for the ones made here).
bool MakeFolders(const std::string& path)
{
    // Each prefix ending before a '/' or at the path's end is made in turn: "/a/b" makes "/a"
    // (i=2), then "/a/b" (i=4). Starting at 1 skips the root.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST also comes back when a plain file has the name, so the final stat checks that the
    // whole path is a folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A Linux nice value for each Windows priority: idle is the nicest.
int NiceOf(int priority)
{
    // Every value at or below idle gets 19. The named levels map in steps of five. Any other
    // value, THREAD_PRIORITY_TIME_CRITICAL included, gets -20.
    if (priority <= THREAD_PRIORITY_IDLE)
        return 19;
    switch (priority) {
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_NORMAL:
        return 0;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    default:
        return -20;
    }
}

// The priority last set on this thread. GetThreadPriority answers from it rather than reading the
// nice value back, and it changes only when setpriority succeeded.
thread_local int t_priority = THREAD_PRIORITY_NORMAL;

} // namespace

// Only the screen and maximized sizes are measured. Everything else is a fixed number, the virtual
// screen is the one screen at 0,0, and an unknown index gives 0.
int GetSystemMetrics(int index)
{
    int width = 0;
    int height = 0;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED:
        ScreenSize(&width, &height);
        return width;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXIMIZED:
        ScreenSize(&width, &height);
        return height;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
        return 0;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return 3;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return 4;
    case SM_CXPADDEDBORDER:
        return 4;
    case SM_CYMENU:
        return 20;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 23;
    case SM_CXMIN:
        return 136;
    case SM_CYMIN:
        return 39;
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMINTRACK:
        return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
        return 0;
    default:
        return 0;
    }
}

// The folder is under XDG_DATA_HOME when that is absolute, else under HOME/.local/share. It is
// made if missing and given back with backslashes. When the buffer is missing or too small, the
// size needed including the terminator is returned: a 30-character path with size 30 returns 31.
// With size 31 the path is copied and 30 is returned.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return 0;
        }
        base = std::string(home) + "/.local/share";
    }
    const std::string folder = base + "/tidemere/windows";
    if (!MakeFolders(folder)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    std::string windowsPath = folder;
    for (char& c : windowsPath) {
        if (c == '/')
            c = '\\';
    }
    if (!buffer || size <= windowsPath.size())
        return static_cast<UINT>(windowsPath.size() + 1);
    std::memcpy(buffer, windowsPath.c_str(), windowsPath.size() + 1);
    return static_cast<UINT>(windowsPath.size());
}

HANDLE GetCurrentThread()
{
    // The pseudo-handle -2, the value Windows uses for "the current thread". The priority
    // functions accept only this exact value.
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

DWORD GetCurrentThreadId()
{
    return platform::user::CurrentThreadId();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    if (thread != GetCurrentThread()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // On Linux a thread's nice value is its own (setpriority with the thread id).
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(platform::user::CurrentThreadId()), NiceOf(priority))
        != 0) {
        // A negative nice value (above normal) needs privilege on Linux, so raising priority can
        // fail. The recorded priority then stays as it was.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    t_priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    if (thread != GetCurrentThread()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return t_priority;
}

// Does nothing; no class needs registering before use.
void InitCommonControls() { }
