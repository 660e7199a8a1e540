// Update regions, WM_PAINT, and the window DCs that GDI draws with.

#include "platform/win32/GdiWindowDC.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/user/Messaging.h"

#include <errhandlingapi.h>

#include <algorithm>
#include <new>

namespace platform::user {

namespace {

// A zero or negative width or height counts as empty, so inverted rectangles are empty too.
bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The bounding box of two rectangles, ignoring an empty one: {0,0,10,10} with {20,20,30,30} gives
// {0,0,30,30}, which covers the gap between them.
RECT Union(const RECT& a, const RECT& b)
{
    if (Empty(a))
        return b;
    if (Empty(b))
        return a;
    return RECT {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom)};
}

// The intersection of r with bounds; when they do not overlap the result is the all-zero RECT, so
// callers can compare against RECT {}.
RECT Clip(const RECT& r, const RECT& bounds)
{
    RECT result {std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
        std::min(r.bottom, bounds.bottom)};
    if (Empty(result))
        return RECT {};
    return result;
}

// After GDI drew into a window (or one of its children), the presenter shows the top-level window.
void PresentIfDrawn(const WindowPtr& window)
{
    WindowPtr top = TopLevelOf(window);
    if (!top)
        return;
    bool drawn = false;
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        for (auto& w : AllWindows()) {
            // The dirty mark of every window under the same top-level is cleared in one pass, so
            // drawing by a child and by its parent leads to a single present.
            if (w->pictureDirty && TopLevelOf(w) == top) {
                w->pictureDirty = false;
                drawn = true;
            }
        }
    }
    if (!drawn)
        return;
    // The presenter is called only after the table lock is released.
    if (WindowPresenter* presenter = GetWindowPresenter())
        presenter->ShowWindowPicture(top->handle);
}

} // namespace

void SyncPicture(Window& window)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    const RECT client = ClientRectOf(window);
    // A minimised window keeps what it showed.
    if (window.minimized && !window.pixels.empty())
        return;
    // Negative client sizes clamp to zero, which gives an empty buffer and a null pixels pointer.
    const int width = std::max<int>(0, client.right);
    const int height = std::max<int>(0, client.bottom);
    // A zero-area picture always has a null pointer, so it is rebuilt and its serial bumped on
    // each call.
    if (width == window.picture.width && height == window.picture.height && window.picture.pixels)
        return;
    std::vector<uint32_t> pixels;
    try {
        // The product is formed in size_t, so a large client area does not overflow int before the
        // allocation.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        // Without the memory for its picture the window shows nothing GDI draws into it, and works
        // on otherwise; the next change of size tries again.
        std::vector<uint32_t>().swap(window.pixels);
        window.picture.pixels = nullptr;
        window.picture.width = 0;
        window.picture.height = 0;
        // The serial changes with every new buffer, the empty one included, so a reader can tell
        // the buffer was replaced.
        ++window.picture.serial;
        return;
    }
    // The overlapping top-left part of the old picture is kept and the rest is zero: growing
    // 100x50 to 120x40 keeps 100x40 pixels.
    const int keepW = std::min(width, window.picture.width);
    const int keepH = std::min(height, window.picture.height);
    for (int y = 0; y < keepH; ++y) {
        // Rows of the old buffer are picture.width apart, while rows of the new one are width
        // apart.
        std::copy_n(window.pixels.begin() + static_cast<size_t>(y) * window.picture.width, keepW,
            pixels.begin() + static_cast<size_t>(y) * width);
    }
    window.pixels.swap(pixels);
    window.picture.pixels = window.pixels.empty() ? nullptr : window.pixels.data();
    window.picture.width = width;
    window.picture.height = height;
    ++window.picture.serial;
}

void InvalidateWindow(const WindowPtr& window, const RECT* rect, bool erase)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    const RECT client = ClientRectOf(*window);
    // The update area is one rectangle that only grows. A null rect means the whole client area,
    // and a rect outside the client area clips to empty and leaves the update as it was.
    const RECT area = rect ? Clip(*rect, client) : client;
    window->update = Union(window->update, area);
    // Erasing is requested only when something was actually added.
    if (erase && !Empty(area))
        window->erase = true;
}

} // namespace platform::user

using namespace platform::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // Only windows of this process are found; any other handle fails with
    // ERROR_INVALID_WINDOW_HANDLE.
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateWindow(window, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    if (!rect) {
        window->update = RECT {};
        window->erase = false;
        return TRUE;
    }
    // One rectangle stands for the region: validating a part that covers it clears it.
    const RECT covered = Clip(window->update, *rect);
    if (covered.left == window->update.left && covered.top == window->update.top
        && covered.right == window->update.right && covered.bottom == window->update.bottom) {
        window->update = RECT {};
        window->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    // The rectangle is copied even when it is empty; the result tells whether an update is
    // pending.
    if (rect)
        *rect = window->update;
    return Empty(window->update) ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window || !paint) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    *paint = PAINTSTRUCT {};
    bool erase;
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        paint->rcPaint = window->update;
        erase = window->erase;
        window->update = RECT {};
        window->erase = false;
    }
    HDC dc = platform::OpenWindowDC(hwnd);
    paint->hdc = dc;
    paint->fErase = FALSE;
    if (erase)
        paint->fErase = SendLocal(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    WindowPtr window = FindLocal(hwnd);
    if (paint && paint->hdc)
        platform::CloseWindowDC(hwnd, paint->hdc);
    // Presents the top-level window only if something under it drew after its DC was closed.
    if (window)
        PresentIfDrawn(window);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    // A null hwnd goes on to OpenWindowDC; only a non-null handle that names no local window
    // fails.
    if (hwnd && !FindLocal(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return platform::OpenWindowDC(hwnd);
}

HDC GetWindowDC(HWND hwnd)
{
    // Returns the same DC that GetDC would.
    return GetDC(hwnd);
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    // A null DC returns 0 and closes nothing; otherwise the DC is closed and then presented, as in
    // EndPaint.
    if (!dc)
        return 0;
    const int released = platform::CloseWindowDC(hwnd, dc);
    if (WindowPtr window = FindLocal(hwnd))
        PresentIfDrawn(window);
    return released;
}
