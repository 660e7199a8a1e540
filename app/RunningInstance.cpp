/*
 * Looks for a window whose class and title both match the saver's. The fast exact lookup covers
 * top-level windows only. The fallback walks every top-level window and, through the same
 * callback, all their children.
 */
#include "app/RunningInstance.h"

#include "app/ProgramEntry.h"
#include "app/SaverNames.h"

BOOL CALLBACK FindRunningInstance(HWND window, LPARAM)
{
    char title[64] = {};
    char className[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    GetClassNameA(window, className, sizeof(className));
    if (lstrcmpiA(className, kSaverWindowClass) == 0 && lstrcmpiA(title, kSaverTitle) == 0) {
        g_FoundWindow = window;
        return FALSE;
    }
    EnumChildWindows(window, FindRunningInstance, 0);
    return TRUE;
}

HWND SearchRunningInstance()
{
    g_FoundWindow = FindWindowExA(nullptr, nullptr, kSaverWindowClass, kSaverTitle);
    if (!g_FoundWindow)
        EnumWindows(FindRunningInstance, 0);
    return g_FoundWindow;
}
