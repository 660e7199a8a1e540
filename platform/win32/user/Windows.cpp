// Windows: creation and destruction, geometry, showing, styles, text, parent, focus and capture.

#include "platform/win32/user/Activation.h"
#include "platform/win32/user/ForeignHost.h"
#include "platform/win32/user/MessageQueue.h"
#include "platform/win32/user/Messaging.h"
#include "platform/win32/user/NativeWindows.h"
#include "platform/win32/user/Video.h"
#include "platform/win32/user/WindowDirectory.h"

#include <errhandlingapi.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace platform::user {

namespace {

// Focus, active window, program activation and capture are single values for the whole process,
// not kept per thread. ForgetWindowState clears any of them that name a window being destroyed.
HWND g_focus = nullptr;
HWND g_active = nullptr;
// This says whether the program as a whole holds activation. ActiveTopLevel reports g_active only
// while this is true.
bool g_programActive = false;
HWND g_capture = nullptr;

// A child counts as ours only when its parent is a window in our own table. A WS_CHILD window
// inside a foreign parent is handled like a top-level one: it gets its own native window, native
// show and title, and its own bounds.
bool IsChildOfOurs(const Window& window)
{
    return (window.style & WS_CHILD) && !window.foreignParent;
}

// Screen position of a window's client origin.
POINT ScreenClientOrigin(const Window& window)
{
    // For a top-level window the local client origin is already the screen position. For a child
    // it is relative to the parent's client area, so parent origins are added up the chain.
    // Example: a child at 10,5 inside a top-level whose client area starts at 100,200 ends at
    // 110,205.
    POINT origin = ClientOriginOf(window);
    if (window.foreignParent) {
        POINT parent {};
        // If the foreign host cannot report its origin, the local origin is returned unchanged.
        if (ForeignHost::ScreenOrigin(window.parent, &parent)) {
            origin.x += parent.x;
            origin.y += parent.y;
        }
    } else if (IsChildOfOurs(window)) {
        // A parent that is no longer in the table stops the walk. The result is then relative to
        // that missing parent.
        if (WindowPtr parent = FindLocal(window.parent)) {
            const POINT parentOrigin = ScreenClientOrigin(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

LPARAM ClientSizeParam(const Window& window)
{
    const RECT client = ClientRectOf(window);
    // The client rectangle starts at 0,0, so its right and bottom are the width and height packed
    // into WM_SIZE's lParam.
    return MAKELPARAM(client.right, client.bottom);
}

LPARAM MoveParam(const Window& window)
{
    const POINT origin = ClientOriginOf(window);
    return MAKELPARAM(origin.x, origin.y);
}

// Minimized is tested first, so a window that is both minimized and maximized reports
// SIZE_MINIMIZED.
WPARAM SizeKind(const Window& window)
{
    if (window.minimized)
        return SIZE_MINIMIZED;
    return window.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void SendSizeAndMove(const WindowPtr& window, bool sized, bool moved)
{
    // WM_MOVE is always sent before WM_SIZE when both apply.
    if (moved)
        SendLocal(window, WM_MOVE, 0, MoveParam(*window));
    if (sized)
        SendLocal(window, WM_SIZE, SizeKind(*window), ClientSizeParam(*window));
}

// Collects the window and all its descendants in pre-order, so a parent always comes before its
// children. The child list is copied under the table lock and walked without it. Any child whose
// handle is no longer found is skipped along with its subtree.
void DestroyTree(const WindowPtr& window, std::vector<WindowPtr>* order)
{
    order->push_back(window);
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        children = window->children;
    }
    for (HWND child : children) {
        if (WindowPtr c = FindLocal(child))
            DestroyTree(c, order);
    }
}

void ShowState(const WindowPtr& window, bool show)
{
    // Nothing is sent when the state is already as asked. Repeated show or hide calls are
    // therefore silent.
    if (window->visible == show)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        window->visible = show;
    }
    SendLocal(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window. If so, nothing more is done to it.
    if (!FindLocal(window->handle))
        return;
    // Only windows with their own native window are shown or hidden natively. Our children just
    // change their flag and are drawn by their top-level window.
    if (!IsChildOfOurs(*window))
        NativeShow(*window, show);
    if (show)
        InvalidateWindow(window, nullptr, true);
    PublishWindow(*window);
}

// Only windows with no WS_CHILD style and no foreign parent can become the active window. Every
// activation path checks this before calling ActivateWindow.
bool MayActivate(const Window& window)
{
    return !(window.style & WS_CHILD) && !window.foreignParent;
}

} // namespace

void ActivateWindow(const WindowPtr& topLevel)
{
    // A window that is being destroyed is never activated.
    if (!topLevel || topLevel->destroying)
        return;
    if (g_programActive && g_active == topLevel->handle)
        return;
    // On the first activation after the program lost activation, WM_ACTIVATEAPP TRUE goes only to
    // top-level windows of the same thread as the new window. DeactivateProgram, by contrast,
    // sends FALSE to every top-level window.
    if (!g_programActive) {
        g_programActive = true;
        for (auto& window : TopLevelWindows()) {
            if (window->threadId == topLevel->threadId)
                SendLocal(window, WM_ACTIVATEAPP, TRUE, 0);
        }
    }
    const HWND previous = g_active;
    if (previous && previous != topLevel->handle) {
        // The window losing activation receives WA_INACTIVE with the new window's handle. The new
        // one receives WA_ACTIVE with the previous handle. The high word of its wParam is 1 when
        // it is minimized.
        if (WindowPtr old = FindLocal(previous))
            SendLocal(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(topLevel->handle));
    }
    g_active = topLevel->handle;
    SendLocal(topLevel, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, topLevel->minimized ? 1 : 0),
        reinterpret_cast<LPARAM>(previous));
    PublishForeground(topLevel->handle);
}

void DeactivateProgram()
{
    if (!g_programActive)
        return;
    const HWND previous = g_active;
    // Focus is taken away, with WM_KILLFOCUS, only when the previously active window still exists.
    // Otherwise g_focus is left as it was.
    if (WindowPtr old = FindLocal(previous)) {
        SendLocal(old, WM_ACTIVATE, WA_INACTIVE, 0);
        if (g_focus) {
            const HWND focus = g_focus;
            g_focus = nullptr;
            if (WindowPtr f = FindLocal(focus))
                SendLocal(f, WM_KILLFOCUS, 0, 0);
        }
    }
    g_active = nullptr;
    g_programActive = false;
    for (auto& window : TopLevelWindows())
        SendLocal(window, WM_ACTIVATEAPP, FALSE, 0);
    PublishForeground(nullptr);
}

void ForgetWindowState(HWND hwnd)
{
    if (g_focus == hwnd)
        g_focus = nullptr;
    // Losing the active window drops activation for the whole program without sending any
    // WM_ACTIVATEAPP.
    if (g_active == hwnd) {
        g_active = nullptr;
        g_programActive = false;
        PublishForeground(nullptr);
    }
    if (g_capture == hwnd) {
        g_capture = nullptr;
        // SDL_CaptureMouse is called only once video is ready, so this works before SDL is set up.
        if (VideoReady())
            SDL_CaptureMouse(SDL_FALSE);
    }
}

HWND ActiveTopLevel()
{
    return g_programActive ? g_active : nullptr;
}

} // namespace platform::user

using namespace platform::user;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // Fails when the class has not been registered with FindClass's table.
    auto cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto window = std::make_shared<Window>();
    window->cls = cls;
    window->proc = cls->proc;
    window->title = title ? title : "";
    // Visible, minimized and maximized are not kept in style. They live in separate flags, and
    // GetWindowLongPtrA adds them back for GWL_STYLE.
    window->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window->exStyle = exStyle;
    window->instance = instance;
    window->threadId = CurrentThreadId();
    // Class extra bytes start as zeros. Their count fixes the valid index range for
    // Get/SetWindowLongPtrA.
    window->extra.assign(static_cast<size_t>(cls->windowExtra), 0);

    if (parent) {
        WindowPtr parentWindow = FindLocal(parent);
        if (parentWindow) {
            window->parent = parent;
        } else if (!IsOurHandleValue(parent) && ForeignHost::Exists(parent)) {
            window->parent = parent;
            window->foreignParent = (style & WS_CHILD) != 0;
        } else {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    } else if (style & WS_CHILD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // For children the menu argument is the control ID, as in Win32. For other windows it is
    // stored as the menu.
    if (style & WS_CHILD)
        window->id = reinterpret_cast<LONG_PTR>(menu);
    else
        window->menu = menu;

    const bool child = (style & WS_CHILD) != 0;
    // A default x also replaces y: children go to 0,0 and other windows to 64,64. A default width
    // also replaces height with 640x480.
    if (x == CW_USEDEFAULT) {
        x = child ? 0 : 64;
        y = child ? 0 : 64;
    }
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    // Negative sizes become zero. Example: x 10 with width -5 gives left 10 and right 10.
    window->rect = RECT {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    window->visible = (style & WS_VISIBLE) != 0;
    window->handle = NewHandle();
    AddWindow(window);
    if (WindowPtr parentWindow = child && !window->foreignParent ? FindLocal(parent) : nullptr) {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        // New children go to the front of the parent's list. SetWindowPos treats the front as the
        // top of the order, so a new child sits above its siblings.
        parentWindow->children.insert(parentWindow->children.begin(), window->handle);
    }

    const bool native = !child || window->foreignParent;
    if (native) {
        // Only framed top-level windows ask WM_GETMINMAXINFO, seeded with the system metrics. Only
        // the minimum track size the procedure returns is kept.
        if (!child && (style & (WS_THICKFRAME | WS_CAPTION))) {
            MINMAXINFO info {};
            info.ptMinTrackSize = POINT {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            info.ptMaxTrackSize = POINT {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            CallProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            window->minTrack = info.ptMinTrackSize;
        }
        // On native failure the window leaves the table again, but no WM_CREATE or WM_DESTROY is
        // sent.
        if (!CreateNativeWindow(*window)) {
            RemoveWindow(window->handle);
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    SyncPicture(*window);

    CREATESTRUCTA create {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    // The create parameters carry the resolved position and size after the defaults above. The
    // style is the caller's, WS_VISIBLE included.
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = title;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // WM_NCCREATE returning zero, or WM_CREATE returning -1, destroys the window through
    // DestroyWindow, which sends WM_DESTROY and WM_NCDESTROY. WM_CREATE is not sent when
    // WM_NCCREATE fails.
    if (!CallProc(window, WM_NCCREATE, 0, createParam) || CallProc(window, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(window->handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A procedure may destroy its own window during creation. Then null is returned without a new
    // error code.
    if (!FindLocal(window->handle))
        return nullptr;
    window->created = true;
    // Both WM_SIZE and WM_MOVE follow creation even if nothing changed.
    SendSizeAndMove(window, true, true);
    PublishWindow(*window);
    // Visibility comes from the original WS_VISIBLE. Showing here skips ShowState, so there is no
    // native show call. Only top-level windows are activated.
    if (window->visible) {
        SendLocal(window, WM_SHOWWINDOW, TRUE, 0);
        InvalidateWindow(window, nullptr, true);
        if (MayActivate(*window))
            ActivateWindow(window);
    }
    // Handlers above may have destroyed the window, so it is looked up again.
    return FindLocal(window->handle) ? window->handle : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only the thread that created the window may destroy it.
    if (window->threadId != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A second call during destruction, such as from a WM_DESTROY handler, returns FALSE and does
    // nothing.
    if (window->destroying)
        return FALSE;
    std::vector<WindowPtr> tree;
    DestroyTree(window, &tree);
    for (auto& w : tree) {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        // The whole tree is marked first. Handlers reached later see every window in it as being
        // destroyed, and ActivateWindow and SetFocus reject them.
        w->destroying = true;
    }
    // Only the root is hidden natively. Its native descendants are hidden with it or removed by
    // DestroyNativeWindow below.
    if (window->visible && !IsChildOfOurs(*window))
        NativeShow(*window, false);
    for (auto& w : tree) {
        // Focus, activation and capture are cleared before any message is sent, so no handler sees
        // a dying window as focused or active.
        ForgetWindowState(w->handle);
        WithdrawWindow(w->handle);
    }
    // WM_DESTROY to the window first, then to its children; WM_NCDESTROY the other way round.
    for (auto& w : tree)
        CallProc(w, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        CallProc(*it, WM_NCDESTROY, 0, 0);
    for (auto& w : tree) {
        // Pending messages for each window are dropped from its thread's queue before it leaves
        // the table.
        if (auto queue = QueueOfThread(w->threadId))
            queue->Forget(w->handle);
        DestroyNativeWindow(*w);
        RemoveWindow(w->handle);
    }
    // Only the root is unlinked from its parent. The descendants' parents are all removed from the
    // table in the loop above.
    if (IsChildOfOurs(*window)) {
        if (WindowPtr parent = FindLocal(window->parent)) {
            std::lock_guard<std::recursive_mutex> guard(TableLock());
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        }
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    if (FindLocal(hwnd))
        return TRUE;
    if (!hwnd)
        return FALSE;
    RemoteWindow remote;
    // Windows of other processes are checked before foreign ones. The foreign host is asked only
    // about handle values that cannot be ours.
    if (FindRemote(hwnd, &remote))
        return TRUE;
    return !IsOurHandleValue(hwnd) && ForeignHost::Exists(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    // Visibility needs the window and every ancestor of ours to be visible. The walk stops at the
    // first top-level or foreign-parented window.
    while (window) {
        if (!window->visible)
            return FALSE;
        if (!IsChildOfOurs(*window))
            return TRUE;
        window = FindLocal(window->parent);
    }
    RemoteWindow remote;
    // Remote windows report the WS_VISIBLE bit last recorded for them.
    if (FindRemote(hwnd, &remote))
        return (remote.style & WS_VISIBLE) ? TRUE : FALSE;
    return FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    if (WindowPtr window = FindLocal(hwnd))
        return window->minimized ? TRUE : FALSE;
    RemoteWindow remote;
    return FindRemote(hwnd, &remote) && remote.minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    // Only local windows can report maximized. Remote and foreign handles give FALSE.
    return window && window->maximized ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        RemoteWindow remote;
        if (FindRemote(hwnd, &remote)) {
            // For another process the command is forwarded. The return value is the visibility
            // recorded before the call, not the outcome.
            CallOtherProcess(hwnd, RemoteCall::ShowWindow, static_cast<uint32_t>(command));
            return (remote.style & WS_VISIBLE) ? TRUE : FALSE;
        }
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Every branch returns the visibility before the call, as Win32 does.
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    const bool topLevel = MayActivate(*window);
    switch (command) {
    case SW_HIDE:
        ShowState(window, false);
        // Hiding the active window deactivates the whole program rather than passing activation to
        // another window.
        if (g_active == hwnd)
            DeactivateProgram();
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        ShowState(window, true);
        // Only activatable top-level windows change state. A child is just shown. The WM_SIZE
        // carries lParam 0, and no activation follows even for SW_MINIMIZE.
        if (!window->minimized && topLevel) {
            window->minimized = true;
            NativeMinimize(*window);
            SyncPicture(*window);
            SendLocal(window, WM_SIZE, SIZE_MINIMIZED, 0);
            PublishWindow(*window);
        }
        return wasVisible;
    case SW_MAXIMIZE:
        ShowState(window, true);
        // A window that is both maximized and minimized is maximized again.
        if (topLevel && (!window->maximized || window->minimized)) {
            window->minimized = false;
            window->maximized = true;
            const RECT frame = FrameOf(window->style, window->exStyle, false);
            // The frame lies outside the screen so the client area fills it. Example: with frame
            // insets 8, 31, 8, 8 on a 1920x1080 screen the rect is -8, -31, 1928, 1088.
            window->rect = RECT {-frame.left, -frame.top, GetSystemMetrics(SM_CXSCREEN) + frame.right,
                GetSystemMetrics(SM_CYSCREEN) + frame.bottom};
            NativeMaximize(*window);
            SyncPicture(*window);
            SendSizeAndMove(window, true, true);
            InvalidateWindow(window, nullptr, true);
            PublishWindow(*window);
        }
        if (topLevel)
            ActivateWindow(window);
        return wasVisible;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        ShowState(window, true);
        // Nothing is resized unless the window was minimized or maximized. NativeApplyBounds then
        // pushes the window's current rect to the native window.
        if (topLevel && (window->minimized || window->maximized)) {
            window->minimized = false;
            window->maximized = false;
            NativeRestore(*window);
            NativeApplyBounds(*window);
            SyncPicture(*window);
            SendLocal(window, WM_SIZE, SIZE_RESTORED, ClientSizeParam(*window));
            InvalidateWindow(window, nullptr, true);
            PublishWindow(*window);
        }
        if (topLevel)
            ActivateWindow(window);
        return wasVisible;
    // These commands only show the window and never activate it.
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        ShowState(window, true);
        return wasVisible;
    default:
        ShowState(window, true);
        if (topLevel)
            ActivateWindow(window);
        return wasVisible;
    }
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // WM_PAINT is sent only for a visible window whose update region is non-empty.
    if (window->visible && window->update.right > window->update.left
        && window->update.bottom > window->update.top)
        SendLocal(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT rect = window->rect;
    // A move keeps the size. Example: rect 10, 20, 110, 70 moved to 5, 5 becomes 5, 5, 105, 55. A
    // resize then sets right and bottom from the new left and top, with negatives clamped to zero.
    if (!(flags & SWP_NOMOVE)) {
        const LONG w = rect.right - rect.left;
        const LONG h = rect.bottom - rect.top;
        rect = RECT {x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(cx, 0);
        rect.bottom = rect.top + std::max(cy, 0);
    }
    const RECT oldClient = ClientRectOf(*window);
    const POINT oldOrigin = ClientOriginOf(*window);
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        window->rect = rect;
        // Any resize clears maximized. A pure move with SWP_NOSIZE leaves it set.
        if (!(flags & SWP_NOSIZE) || !(flags & SWP_NOMOVE))
            window->maximized = window->maximized && (flags & SWP_NOSIZE);
    }
    const RECT newClient = ClientRectOf(*window);
    const POINT newOrigin = ClientOriginOf(*window);
    // Change is judged on the client area, not the window rect, and it decides which messages
    // follow.
    const bool sized = newClient.right != oldClient.right || newClient.bottom != oldClient.bottom;
    const bool moved = newOrigin.x != oldOrigin.x || newOrigin.y != oldOrigin.y;

    if (flags & SWP_FRAMECHANGED)
        NativeApplyStyle(*window);
    if (!(flags & SWP_NOZORDER)) {
        // Our children are reordered in the parent's list: HWND_BOTTOM moves to the end. Any other
        // insertAfter, a specific window included, moves to the front.
        if (IsChildOfOurs(*window)) {
            if (WindowPtr parent = FindLocal(window->parent)) {
                std::lock_guard<std::recursive_mutex> guard(TableLock());
                auto& siblings = parent->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
                if (insertAfter == HWND_BOTTOM)
                    siblings.push_back(hwnd);
                else
                    siblings.insert(siblings.begin(), hwnd);
            }
        } else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            NativeSetTopmost(*window, insertAfter == HWND_TOPMOST);
            window->exStyle = insertAfter == HWND_TOPMOST
                ? (window->exStyle | WS_EX_TOPMOST)
                : (window->exStyle & ~static_cast<DWORD>(WS_EX_TOPMOST));
        } else if (insertAfter == HWND_TOP && !(flags & SWP_NOACTIVATE)) {
            NativeRaise(*window, false);
        }
    }
    // Only windows with a native window get their bounds applied natively. Our children are drawn
    // inside their top-level window.
    if ((sized || moved || (flags & SWP_FRAMECHANGED)) && !IsChildOfOurs(*window))
        NativeApplyBounds(*window);
    if (sized) {
        SyncPicture(*window);
        InvalidateWindow(window, nullptr, true);
    }
    if (sized || moved)
        SendSizeAndMove(window, sized, moved);
    if (flags & SWP_SHOWWINDOW) {
        // Showing activates a top-level window unless SWP_NOACTIVATE is set. When both show and
        // hide flags are given, show wins.
        ShowState(window, true);
        if (MayActivate(*window) && !(flags & SWP_NOACTIVATE))
            ActivateWindow(window);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowState(window, false);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // Z-order and activation are left alone, so MoveWindow only moves, resizes and sends
    // WM_MOVE/WM_SIZE.
    return SetWindowPos(
        hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (WindowPtr window = FindLocal(hwnd)) {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        *rect = ClientRectOf(*window);
        return TRUE;
    }
    int width = 0;
    int height = 0;
    // For a foreign window only its client size is known, placed at 0,0.
    if (!IsOurHandleValue(hwnd) && ForeignHost::ClientSize(hwnd, &width, &height)) {
        *rect = RECT {0, 0, width, height};
        return TRUE;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (WindowPtr window = FindLocal(hwnd)) {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        // dx and dy turn the rect from parent-relative to screen coordinates. Example: a child
        // whose local client origin is 10,10 and whose screen client origin is 110,210 is shifted
        // by 100,200.
        const POINT screen = ScreenClientOrigin(*window);
        const POINT local = ClientOriginOf(*window);
        const LONG dx = screen.x - local.x;
        const LONG dy = screen.y - local.y;
        *rect = RECT {
            window->rect.left + dx, window->rect.top + dy, window->rect.right + dx, window->rect.bottom + dy};
        return TRUE;
    }
    int width = 0;
    int height = 0;
    POINT origin {};
    // For a foreign window the result has no frame: it is the client area at its screen origin.
    if (!IsOurHandleValue(hwnd) && ForeignHost::ClientSize(hwnd, &width, &height)
        && ForeignHost::ScreenOrigin(hwnd, &origin)) {
        *rect = RECT {origin.x, origin.y, origin.x + width, origin.y + height};
        return TRUE;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The rect grows outward by the frame on each side, turning a client rect into a window rect.
    const RECT frame = FrameOf(style, exStyle, menu != FALSE);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    WindowPtr window = FindLocal(hwnd);
    // A null point fails with the same invalid-handle error as an unknown window.
    if (!window || !point) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const POINT origin = ScreenClientOrigin(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window || !point) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const POINT origin = ScreenClientOrigin(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    switch (index) {
    case GWL_STYLE: {
        // The stored style lacks visible, minimized, maximized and disabled, so they are added
        // back from their flags.
        DWORD style = window->style;
        if (window->visible)
            style |= WS_VISIBLE;
        if (window->minimized)
            style |= WS_MINIMIZE;
        if (window->maximized)
            style |= WS_MAXIMIZE;
        if (!window->enabled)
            style |= WS_DISABLED;
        return static_cast<LONG>(style);
    }
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent);
    case GWLP_ID:
        return window->id;
    case GWLP_USERDATA:
        return window->userData;
    default:
        // Indices index the class extra bytes. A full LONG_PTR is read when it fits, otherwise a
        // LONG. Example: with 12 extra bytes, index 8 needs 16 for a LONG_PTR, so 4 bytes are read
        // as a LONG.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window->extra.size()) {
            LONG_PTR value;
            std::memcpy(&value, window->extra.data() + index, sizeof(value));
            return value;
        }
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= window->extra.size()) {
            LONG value;
            std::memcpy(&value, window->extra.data() + index, sizeof(value));
            return value;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The old value is read first through the getter, which may also set the error code for a bad
    // index.
    const LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(value);
        // The new visibility follows WS_VISIBLE in the value. It changes without WM_SHOWWINDOW,
        // and minimized, maximized and enabled are not touched.
        const bool show = (style & WS_VISIBLE) != 0;
        {
            std::lock_guard<std::recursive_mutex> guard(TableLock());
            window->style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
        }
        // The window rectangle stays; the client area follows the new frame at once.
        NativeApplyStyle(*window);
        if (!IsChildOfOurs(*window))
            NativeApplyBounds(*window);
        SyncPicture(*window);
        if (show != window->visible) {
            window->visible = show;
            if (!IsChildOfOurs(*window))
                NativeShow(*window, show);
        }
        PublishWindow(*window);
        return previous;
    }
    case GWL_EXSTYLE:
        window->exStyle = static_cast<DWORD>(value);
        return previous;
    case GWLP_WNDPROC: {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        window->proc = reinterpret_cast<WNDPROC>(value);
        return previous;
    }
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    case GWLP_ID:
        window->id = value;
        return previous;
    case GWLP_USERDATA:
        window->userData = value;
        return previous;
    // Indices without a case here, such as GWLP_HWNDPARENT, reach the extra-byte range check.
    // Being negative, they fail with ERROR_INVALID_PARAMETER and return 0.
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window->extra.size()) {
            std::memcpy(window->extra.data() + index, &value, sizeof(value));
            return previous;
        }
        // When fewer than sizeof(LONG_PTR) bytes remain, only the low LONG is stored.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= window->extra.size()) {
            const LONG narrow = static_cast<LONG>(value);
            std::memcpy(window->extra.data() + index, &narrow, sizeof(narrow));
            return previous;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    // The LONG variants truncate the pointer-sized value.
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        // A null title is stored as empty. No WM_SETTEXT is sent.
        window->title = text ? text : "";
    }
    if (!IsChildOfOurs(*window))
        NativeApplyTitle(*window);
    PublishWindow(*window);
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int size)
{
    std::string title;
    if (WindowPtr window = FindLocal(hwnd)) {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        title = window->title;
    } else {
        RemoteWindow remote;
        if (FindRemote(hwnd, &remote)) {
            title = remote.title;
        } else if (IsOurHandleValue(hwnd) || !ForeignHost::Exists(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            if (text && size > 0)
                text[0] = 0;
            return 0;
        }
    }
    if (!text || size <= 0)
        return 0;
    // The copy keeps room for the terminator. Example: size 5 with "Hello world" writes "Hell" and
    // returns 4.
    const size_t n = std::min(title.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, title.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

int GetWindowTextLengthA(HWND hwnd)
{
    if (WindowPtr window = FindLocal(hwnd)) {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        return static_cast<int>(window->title.size());
    }
    RemoteWindow remote;
    // Unknown handles give 0 without setting an error code.
    return FindRemote(hwnd, &remote) ? static_cast<int>(remote.title.size()) : 0;
}

int GetClassNameA(HWND hwnd, LPSTR name, int size)
{
    std::string cls;
    if (WindowPtr window = FindLocal(hwnd)) {
        cls = window->cls ? window->cls->name : "";
    } else {
        RemoteWindow remote;
        if (FindRemote(hwnd, &remote)) {
            cls = remote.className;
        } else if (IsOurHandleValue(hwnd) || !ForeignHost::Exists(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            if (name && size > 0)
                name[0] = 0;
            return 0;
        }
    }
    if (!name || size <= 0)
        return 0;
    // Same truncation as GetWindowTextA: the count returned leaves out the terminator.
    const size_t n = std::min(cls.size(), static_cast<size_t>(size - 1));
    std::memcpy(name, cls.data(), n);
    name[n] = 0;
    return static_cast<int>(n);
}

HWND GetParent(HWND hwnd)
{
    if (WindowPtr window = FindLocal(hwnd))
        return (window->style & WS_CHILD) || (window->style & WS_POPUP) ? window->parent : nullptr;
    RemoteWindow remote;
    if (FindRemote(hwnd, &remote))
        return remote.parent;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

HWND GetFocus()
{
    return g_focus;
}

HWND SetFocus(HWND hwnd)
{
    const HWND previous = g_focus;
    // Clearing focus sends WM_KILLFOCUS with no successor.
    if (!hwnd) {
        g_focus = nullptr;
        if (WindowPtr old = FindLocal(previous))
            SendLocal(old, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    WindowPtr window = FindLocal(hwnd);
    if (!window || window->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (previous == hwnd)
        return previous;
    // Focusing a window in an inactive top-level window activates that top-level window first. Its
    // handlers may move focus, so g_focus is checked again below.
    if (WindowPtr top = TopLevelOf(window); top && ActiveTopLevel() != top->handle && MayActivate(*top))
        ActivateWindow(top);
    if (g_focus == hwnd)
        return previous;
    g_focus = hwnd;
    if (WindowPtr old = FindLocal(previous))
        SendLocal(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may destroy the target or move focus. WM_SETFOCUS is sent only if
    // the target still has it. The previous handle is returned either way.
    if (FindLocal(hwnd) && g_focus == hwnd)
        SendLocal(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetActiveWindow()
{
    return ActiveTopLevel();
}

HWND GetForegroundWindow()
{
    // Our own active window wins. Otherwise the first remote window flagged foreground is used.
    if (HWND active = ActiveTopLevel())
        return active;
    for (const RemoteWindow& remote : RemoteWindows()) {
        if (remote.foreground)
            return remote.hwnd;
    }
    return nullptr;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (WindowPtr window = FindLocal(hwnd)) {
        WindowPtr top = TopLevelOf(window);
        // The top-level window of the given window must be activatable. Windows under a foreign
        // parent give FALSE.
        if (!top || !MayActivate(*top))
            return FALSE;
        NativeRaise(*top, true);
        ActivateWindow(top);
        return TRUE;
    }
    RemoteWindow remote;
    if (FindRemote(hwnd, &remote))
        return CallOtherProcess(hwnd, RemoteCall::SetForeground, 0) ? TRUE : FALSE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    // Local windows go through SetWindowPos with HWND_TOP. A top-level window is raised natively,
    // and a child moves to the front of its siblings.
    if (FindLocal(hwnd))
        return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RemoteWindow remote;
    if (FindRemote(hwnd, &remote))
        return CallOtherProcess(hwnd, RemoteCall::BringToTop, 0) ? TRUE : FALSE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

HWND GetLastActivePopup(HWND hwnd)
{
    // No window here owns pop-ups of its own, so the last active one is the window itself.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowPtr window = FindLocal(hwnd);
    if (!window)
        return FALSE;
    // Returns whether the window was disabled before. WM_ENABLE is sent even when nothing changes,
    // and an unknown handle sets no error code.
    const BOOL wasDisabled = window->enabled ? FALSE : TRUE;
    window->enabled = enable != FALSE;
    SendLocal(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WindowPtr window = FindLocal(hwnd);
    return window && window->enabled ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    if (WindowPtr window = FindLocal(hwnd)) {
        if (processId)
            *processId = static_cast<DWORD>(getpid());
        return window->threadId;
    }
    RemoteWindow remote;
    if (FindRemote(hwnd, &remote)) {
        if (processId)
            *processId = remote.processId;
        return remote.threadId;
    }
    if (processId)
        *processId = 0;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

HWND SetCapture(HWND hwnd)
{
    const HWND previous = g_capture;
    WindowPtr window = FindLocal(hwnd);
    // An unknown window leaves capture unchanged and returns the current holder.
    if (!window)
        return previous;
    g_capture = hwnd;
    if (VideoReady())
        SDL_CaptureMouse(SDL_TRUE);
    // The old holder hears of the change with the new holder in lParam. Capturing again with the
    // same window sends nothing.
    if (previous && previous != hwnd) {
        if (WindowPtr old = FindLocal(previous))
            SendLocal(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return previous;
}

BOOL ReleaseCapture()
{
    const HWND previous = g_capture;
    // Always succeeds, even with no capture. The old holder, if still present, gets
    // WM_CAPTURECHANGED with lParam 0.
    g_capture = nullptr;
    if (VideoReady())
        SDL_CaptureMouse(SDL_FALSE);
    if (WindowPtr old = FindLocal(previous))
        SendLocal(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return g_capture;
}
