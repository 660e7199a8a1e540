#pragma once
// The windows and window classes of this process, and the lock that guards them.
//
// Threading: a window belongs to the thread that created it; only that thread runs its window
// procedure, paints it or destroys it. Other threads may read a window's public facts (title,
// class, style, parent) under the table lock. The lock is never held while a window procedure runs.

#include "platform/win32/NativeWindow.h"

#include <winuser.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform::user {

class ForeignHost;

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::vector<uint8_t> extra;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    // For a child: its parent (one of ours, or a foreign window number). For a top-level window:
    // its owner, if any.
    HWND parent = nullptr;
    bool foreignParent = false;
    HMENU menu = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extra;
    DWORD threadId = 0;

    // Window rectangle: screen coordinates for a top-level window, parent client coordinates for a
    // child. The client area sits inside it by the frame the style implies.
    RECT rect {};
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool enabled = true;
    bool destroying = false;
    bool created = false; // WM_CREATE answered
    POINT minTrack {}; // smallest size a user may drag the window to (WM_GETMINMAXINFO)

    // Native side: only top-level windows (and the preview child of a foreign window) have one.
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    std::unique_ptr<ForeignHost> foreign;
    bool nativeGone = false;

    // Update region (kept as one rectangle, client coordinates) and the erase request.
    RECT update {};
    bool erase = false;

    std::vector<uint32_t> pixels;
    WindowPicture picture;
    bool pictureDirty = false;

    // Children, topmost first.
    std::vector<HWND> children;

    Window();
    ~Window();
};

using WindowPtr = std::shared_ptr<Window>;

// The lock of every window and class of the process.
std::recursive_mutex& TableLock();

// The window behind a handle of this process, or nullptr (also for a window being torn down when
// includeDying is false).
WindowPtr FindLocal(HWND hwnd);
void AddWindow(const WindowPtr& window);
void RemoveWindow(HWND hwnd);
// Every live window of this process, in creation order.
std::vector<WindowPtr> AllWindows();
// Top-level windows (no WS_CHILD) of this process, in creation order.
std::vector<WindowPtr> TopLevelWindows();
// The window shown by an SDL window id.
WindowPtr FindBySdlId(uint32_t id);
// A fresh handle value: unique among the processes of this user, never a valid X window id.
HWND NewHandle();
// Whether a handle value is one of the numbers this layer hands out (of any process).
bool IsOurHandleValue(HWND hwnd);
// The process id encoded in one of our handle values.
uint32_t ProcessOfHandle(HWND hwnd);

std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom);

// The top-level window that shows hwnd (itself when top-level).
WindowPtr TopLevelOf(const WindowPtr& window);

// Non-client frame of a style: how far the window rectangle extends beyond the client area.
RECT FrameOf(DWORD style, DWORD exStyle, bool hasMenu);
// The client rectangle of a window in its own client coordinates.
RECT ClientRectOf(const Window& window);
// The client area's origin: screen coordinates for top-level, parent client for a child.
POINT ClientOriginOf(const Window& window);

// Case-insensitive ASCII comparison, as window class and title searches compare.
bool EqualNoCase(const std::string& a, const std::string& b);

DWORD CurrentThreadId();

} // namespace platform::user
