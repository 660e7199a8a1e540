/*
 * Finds a window by class and title: first one top-level lookup, then a walk of every top-level
 * window and its descendants through FindWindowProc. The match is then brought forward. The
 * criteria and the result pass through file-level globals, so only one search can run at a time.
 */
#include "saverctl/WindowSearch.h"

namespace {

const char* g_wantedClass = nullptr;
const char* g_wantedTitle = nullptr;
HWND g_foundWindow = nullptr;

} // namespace

BOOL CALLBACK FindWindowProc(HWND window, LPARAM)
{
    char title[64] = {};
    char className[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    GetClassNameA(window, className, sizeof(className));
    const bool classMatches = !g_wantedClass || lstrcmpiA(className, g_wantedClass) == 0;
    const bool titleMatches = !g_wantedTitle || lstrcmpiA(title, g_wantedTitle) == 0;
    if (classMatches && titleMatches) {
        g_foundWindow = window;
        return FALSE;
    }
    EnumChildWindows(window, FindWindowProc, 0);
    return TRUE;
}

HWND FindAndActivateWindow(const char* className, const char* title, bool activate)
{
    g_wantedClass = className;
    g_wantedTitle = title;
    g_foundWindow = FindWindowExA(nullptr, nullptr, className, title);
    if (!g_foundWindow)
        EnumWindows(FindWindowProc, 0);
    const HWND found = g_foundWindow;
    if (!found)
        return nullptr;

    // Already in front: leave everything as it is.
    const HWND foreground = GetForegroundWindow();
    // When the window shares the foreground window's thread and is not minimised, it is returned
    // as found, with no popup lookup or activation.
    if (foreground
        && GetWindowThreadProcessId(found, nullptr) == GetWindowThreadProcessId(foreground, nullptr)
        && !IsIconic(found))
        return found;

    // An owned popup that was active last, such as a dialog, is what gets activated and returned.
    const HWND window = GetLastActivePopup(found);
    if (!activate)
        return window;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    return window;
}
