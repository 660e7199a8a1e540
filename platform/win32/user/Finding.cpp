// Finding windows of every program of this user: ours from the window table, other programs'
// from the window directory, and the foreign (X11) windows that hold preview children, which are
// seen as top-level windows without class or title.

#include "platform/win32/user/Messaging.h"
#include "platform/win32/user/WindowDirectory.h"

#include <errhandlingapi.h>

#include <algorithm>

namespace platform::user {

namespace {

// One window as the finder sees it, ours or another program's. cls is set only for windows from
// our own table, so atom matching works on those alone.
struct Candidate {
    HWND hwnd = nullptr;
    std::string className;
    std::string title;
    std::shared_ptr<WindowClass> cls; // ours only
};

// Both lists are taken once per call, so every step of one search sees the same set of windows.
struct Snapshot {
    std::vector<WindowPtr> local;
    std::vector<RemoteWindow> remote;
};

Snapshot Take()
{
    return Snapshot {AllWindows(), RemoteWindows()};
}

bool IsTopLevel(const Window& window)
{
    return !(window.style & WS_CHILD);
}

Candidate Of(const WindowPtr& window)
{
    // The table lock keeps the class, name and title read together while another thread may change
    // them.
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    return Candidate {window->handle, window->cls ? window->cls->name : "", window->title, window->cls};
}

Candidate Of(const RemoteWindow& window)
{
    return Candidate {window.hwnd, window.className, window.title, nullptr};
}

// Foreign windows that hold a window of ours (of any program).
std::vector<HWND> ForeignHolders(const Snapshot& snapshot)
{
    // Each handle is added once, and never one of our own. Windows being destroyed no longer count
    // as held.
    std::vector<HWND> holders;
    auto add = [&](HWND hwnd) {
        if (hwnd && !IsOurHandleValue(hwnd)
            && std::find(holders.begin(), holders.end(), hwnd) == holders.end())
            holders.push_back(hwnd);
    };
    for (auto& window : snapshot.local) {
        if (window->foreignParent && !window->destroying)
            add(window->parent);
    }
    for (auto& window : snapshot.remote) {
        if (window.style & WS_CHILD)
            add(window.parent);
    }
    return holders;
}

// The order is our top-level windows, then other programs', then foreign holders. FindWindowExA's
// childAfter walks this same order.
std::vector<Candidate> TopLevel(const Snapshot& snapshot)
{
    std::vector<Candidate> result;
    for (auto& window : snapshot.local) {
        if (IsTopLevel(*window) && !window->destroying)
            result.push_back(Of(window));
    }
    for (auto& window : snapshot.remote) {
        if (!(window.style & WS_CHILD))
            result.push_back(Of(window));
    }
    for (HWND holder : ForeignHolders(snapshot))
        result.push_back(Candidate {holder, "", "", nullptr});
    return result;
}

std::vector<Candidate> ChildrenOf(const Snapshot& snapshot, HWND parent)
{
    std::vector<Candidate> result;
    // A parent in our table answers from its own children list, which is copied under the lock and
    // then resolved one by one. Handles whose window is gone or being destroyed are dropped.
    if (WindowPtr window = FindLocal(parent)) {
        std::vector<HWND> children;
        {
            std::lock_guard<std::recursive_mutex> guard(TableLock());
            children = window->children;
        }
        for (HWND hwnd : children) {
            if (WindowPtr child = FindLocal(hwnd); child && !child->destroying)
                result.push_back(Of(child));
        }
        return result;
    }
    // Otherwise the parent is foreign or another program's: its children are our windows placed in
    // it and the remote child windows naming it.
    for (auto& window : snapshot.local) {
        if (window->foreignParent && window->parent == parent && !window->destroying)
            result.push_back(Of(window));
    }
    for (auto& window : snapshot.remote) {
        if ((window.style & WS_CHILD) && window.parent == parent)
            result.push_back(Of(window));
    }
    return result;
}

void Descendants(const Snapshot& snapshot, HWND parent, std::vector<HWND>* out, int depth)
{
    if (depth > 64)
        return; // a loop in another program's entries must not hang us
    // Depth first: each child is followed by all of its descendants before the next sibling.
    for (const Candidate& child : ChildrenOf(snapshot, parent)) {
        out->push_back(child.hwnd);
        Descendants(snapshot, child.hwnd, out, depth + 1);
    }
}

bool ClassMatches(const Candidate& candidate, LPCSTR className)
{
    if (!className)
        return true;
    // An integer class name is an atom and matches only our classes; remote and foreign candidates
    // never match it.
    if (IS_INTRESOURCE(className)) {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(className));
        return candidate.cls && candidate.cls->atom == atom;
    }
    // Names compare without case. A foreign holder's empty class name matches only an empty name.
    return EqualNoCase(candidate.className, className);
}

bool TitleMatches(const Candidate& candidate, LPCSTR title)
{
    return !title || EqualNoCase(candidate.title, title);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR title)
{
    const Snapshot snapshot = Take();
    const std::vector<Candidate> candidates = parent ? ChildrenOf(snapshot, parent) : TopLevel(snapshot);
    // With childAfter set, candidates up to and including it are skipped, and if it never appears
    // nothing is found. For the order A, B, C with childAfter B, only C is checked.
    bool started = childAfter == nullptr;
    for (const Candidate& candidate : candidates) {
        if (!started) {
            started = candidate.hwnd == childAfter;
            continue;
        }
        if (ClassMatches(candidate, className) && TitleMatches(candidate, title))
            return candidate.hwnd;
    }
    // The last error is set only when nothing matched.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR title)
{
    return FindWindowExA(nullptr, nullptr, className, title);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    const Snapshot snapshot = Take();
    for (const Candidate& candidate : TopLevel(snapshot)) {
        if (!callback(candidate.hwnd, param))
            return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    if (!parent)
        return EnumWindows(callback, param);
    const Snapshot snapshot = Take();
    std::vector<HWND> all;
    // All descendants are gathered before the first callback, so windows the callback makes or
    // destroys do not change the walk.
    Descendants(snapshot, parent, &all, 0);
    for (HWND hwnd : all) {
        if (!callback(hwnd, param))
            return FALSE;
    }
    return TRUE;
}

long BroadcastSystemMessageA(DWORD flags, LPDWORD, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (auto& window : TopLevelWindows()) {
        if (window->destroying)
            continue;
        // Our own windows get the message posted or sent as BSF_POSTMESSAGE asks, while other
        // programs' windows below are always posted.
        if (flags & BSF_POSTMESSAGE)
            PostTo(window, message, wParam, lParam);
        else
            SendLocal(window, message, wParam, lParam);
    }
    // Other programs' windows get it queued: a busy program must not hold the sender up.
    for (const RemoteWindow& window : RemoteWindows()) {
        if (!(window.style & WS_CHILD))
            PostMessageA(window.hwnd, message, wParam, lParam);
    }
    // Returns 1 whatever happened to each delivery.
    return 1;
}
