// The window layer's services for the GDI and Direct3D backends.

#include "platform/win32/NativeWindow.h"

#include "platform/win32/user/Messaging.h"

#include <atomic>

namespace platform {

using namespace platform::user;

namespace {
// The presenter is atomic so it can be set and read from any thread without the table lock.
// Nothing here owns or deletes it.
std::atomic<WindowPresenter*> g_presenter {nullptr};
}

SDL_Window* NativeWindowOf(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window)
        return nullptr;
    WindowPtr top = TopLevelOf(window);
    // Child windows share their top-level window's SDL window. The answer is nullptr while that
    // window is being destroyed or after its native window is gone.
    if (!top || top->nativeGone || top->destroying)
        return nullptr;
    return top->sdl;
}

bool ClientAreaInNative(HWND hwnd, RECT* area)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window || !area)
        return false;
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    RECT rect = ClientRectOf(*window);
    WindowPtr current = window;
    // Each client origin is added on the way up, and the walk stops at a top-level window or one
    // with a foreign parent. For example, a client rect {0,0,100,50} with origin (10,20) becomes
    // {10,20,110,70}.
    while ((current->style & WS_CHILD) && !current->foreignParent) {
        const POINT origin = ClientOriginOf(*current);
        rect.left += origin.x;
        rect.right += origin.x;
        rect.top += origin.y;
        rect.bottom += origin.y;
        WindowPtr parent = FindLocal(current->parent);
        // An unknown parent ends the walk early, and the offsets gathered so far are still
        // returned as success.
        if (!parent)
            break;
        current = parent;
    }
    *area = rect;
    return true;
}

WindowPicture* PictureOf(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window)
        return nullptr;
    SyncPicture(*window);
    return &window->picture;
}

void PictureChanged(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window)
        return;
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    // The serial and the dirty flag change together under the table lock, so a reader holding that
    // lock sees both or neither.
    ++window->picture.serial;
    window->pictureDirty = true;
}

void SetWindowPresenter(WindowPresenter* presenter)
{
    g_presenter = presenter;
}

WindowPresenter* GetWindowPresenter()
{
    return g_presenter;
}

} // namespace platform
