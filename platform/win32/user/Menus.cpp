// Menus: windows keep them and programs swap them; the layer draws none.

#include "platform/win32/user/WindowTable.h"

#include <errhandlingapi.h>

#include <mutex>
#include <set>

namespace {

std::mutex g_lock;
std::set<uintptr_t> g_menus;
// Handles start at 1 and only grow, so no menu is null and a destroyed handle is never handed out
// again.
uintptr_t g_next = 1;

HMENU NewMenu()
{
    std::lock_guard<std::mutex> guard(g_lock);
    const uintptr_t handle = g_next++;
    g_menus.insert(handle);
    return reinterpret_cast<HMENU>(handle);
}

} // namespace

HMENU CreateMenu()
{
    return NewMenu();
}

HMENU LoadMenuA(HINSTANCE, LPCSTR)
{
    return NewMenu(); // an empty menu
}

HMENU GetMenu(HWND hwnd)
{
    auto window = platform::user::FindLocal(hwnd);
    // Child windows report no menu.
    return window && !(window->style & WS_CHILD) ? window->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    auto window = platform::user::FindLocal(hwnd);
    if (!window || (window->style & WS_CHILD)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Stored as given, without checking it against the menus made here.
    window->menu = menu;
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // erase returns 0 for a handle never made here or already destroyed.
    if (!g_menus.erase(reinterpret_cast<uintptr_t>(menu))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
