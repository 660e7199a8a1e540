/*
 * Keeps this process's windows in one table guarded by a recursive mutex: a map from handle value
 * to window for lookup, plus a list of handles that records the order in which windows were added.
 * Lookup, add, remove and enumeration all take the lock, and enumeration returns copies of the
 * shared pointers so callers can use them after the lock is released. Handle values pack a tag
 * bit, the process id and a counter, so any process can decode them. The frame and client geometry
 * come from style flags and fixed pixel metrics.
 */
#include "platform/win32/user/WindowTable.h"

#include "platform/win32/user/ForeignHost.h"

#include <atomic>
#include <cctype>
#include <map>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::user {

Window::Window() = default;
Window::~Window() = default;

namespace {

// The map iterates by handle value, so the order list is what gives creation order.
struct Table {
    std::recursive_mutex lock;
    std::map<uintptr_t, WindowPtr> windows;
    std::vector<HWND> order;
};

Table& TheTable()
{
    static Table* table = new Table; // lives to the very end: windows may be touched at exit
    return *table;
}

// Our handle values: bit 62 set, the process id in bits 32-61, a counter below. X window ids are
// 29-bit numbers, so a window number from the command line never looks like one of ours.
constexpr uintptr_t kHandleTag = uintptr_t(1) << 62;
// Only the low 30 bits of the process id fit into bits 32-61.
constexpr uintptr_t kPidMask = (uintptr_t(1) << 30) - 1;

} // namespace

std::recursive_mutex& TableLock()
{
    return TheTable().lock;
}

WindowPtr FindLocal(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    auto& windows = TheTable().windows;
    const auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == windows.end() ? nullptr : it->second;
}

void AddWindow(const WindowPtr& window)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    TheTable().windows[reinterpret_cast<uintptr_t>(window->handle)] = window;
    TheTable().order.push_back(window->handle);
}

void RemoveWindow(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    TheTable().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
    auto& order = TheTable().order;
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (*it == hwnd) {
            order.erase(it);
            break;
        }
    }
}

// Walks the order list and looks each handle up in the map, so the result follows the order of
// addition.
std::vector<WindowPtr> AllWindows()
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    std::vector<WindowPtr> result;
    for (HWND hwnd : TheTable().order) {
        auto it = TheTable().windows.find(reinterpret_cast<uintptr_t>(hwnd));
        if (it != TheTable().windows.end())
            result.push_back(it->second);
    }
    return result;
}

// A child of a foreign window also counts here, because it has its own native window.
std::vector<WindowPtr> TopLevelWindows()
{
    std::vector<WindowPtr> result;
    for (auto& window : AllWindows()) {
        if (!(window->style & WS_CHILD) || window->foreignParent)
            result.push_back(window);
    }
    return result;
}

WindowPtr FindBySdlId(uint32_t id)
{
    if (id == 0)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    for (auto& entry : TheTable().windows) {
        if (entry.second->sdlId == id)
            return entry.second;
    }
    return nullptr;
}

// The atomic counter is shared by all threads, masked to 31 bits, and skips 0 so the low word is
// never zero. For pid 1234 and n 1 the value is (1<<62)|(1234<<32)|1. After the counter wraps, the
// loop steps past values still in use.
HWND NewHandle()
{
    static std::atomic<uint32_t> counter {0};
    const uintptr_t pid = static_cast<uintptr_t>(getpid()) & kPidMask;
    for (;;) {
        const uint32_t n = ++counter & 0x7fffffff;
        if (n == 0)
            continue;
        const uintptr_t value = kHandleTag | (pid << 32) | n;
        HWND hwnd = reinterpret_cast<HWND>(value);
        if (!FindLocal(hwnd))
            return hwnd;
    }
}

bool IsOurHandleValue(HWND hwnd)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
    // Clearing the pid and counter bits must leave exactly the tag, so bit 63 is clear and bit 62
    // is set, and the low word must be nonzero.
    return (value & ~((kPidMask << 32) | 0xffffffffu)) == kHandleTag && (value & 0xffffffffu) != 0;
}

uint32_t ProcessOfHandle(HWND hwnd)
{
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(hwnd) >> 32) & kPidMask);
}

WindowPtr TopLevelOf(const WindowPtr& window)
{
    WindowPtr current = window;
    // Climbs while the window is a child of one of ours. If a parent is not in the table, the last
    // window found is returned.
    while (current && (current->style & WS_CHILD) && !current->foreignParent) {
        WindowPtr parent = FindLocal(current->parent);
        if (!parent)
            break;
        current = parent;
    }
    return current;
}

RECT FrameOf(DWORD style, DWORD exStyle, bool hasMenu)
{
    // Our own metrics (see GetSystemMetrics): a sizing frame of 8, a fixed frame of 3, a thin border
    // of 1, a caption of 23 and a menu bar of 20 pixels.
    int frame = 0;
    // WS_OVERLAPPEDWINDOW has a sizing frame and a full caption, which gives {8, 31, 8, 8}.
    if (style & WS_THICKFRAME)
        frame = 8;
    else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME))
        frame = 3;
    else if (style & WS_BORDER)
        frame = 1;
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += 2;
    // Menus are kept but never drawn, so they take no room.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? 23 : 0;
    return RECT {frame, frame + caption, frame, frame};
}

RECT ClientRectOf(const Window& window)
{
    const RECT frame = FrameOf(window.style, window.exStyle, window.menu != nullptr);
    const LONG width = window.rect.right - window.rect.left - frame.left - frame.right;
    const LONG height = window.rect.bottom - window.rect.top - frame.top - frame.bottom;
    // A minimised top-level window has an empty client area whatever its rectangle.
    if (window.minimized && !(window.style & WS_CHILD))
        return RECT {0, 0, 0, 0};
    // With a 100-pixel-wide rectangle and 8-pixel sides, the width is 84; a negative result is
    // clamped to 0.
    return RECT {0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

POINT ClientOriginOf(const Window& window)
{
    const RECT frame = FrameOf(window.style, window.exStyle, window.menu != nullptr);
    return POINT {window.rect.left + frame.left, window.rect.top + frame.top};
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast keeps bytes above 127 from reaching tolower as negative values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

DWORD CurrentThreadId()
{
    // Computed once per thread from the kernel thread id and cached.
    thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

} // namespace platform::user
