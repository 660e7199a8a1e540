// The message calls: send, post, the retrieval loop, translation of keys into characters,
// dispatch and the default window procedure.

#include "platform/win32/user/Messaging.h"

#include "platform/win32/user/InputMethod.h"
#include "platform/win32/user/Keyboard.h"
#include "platform/win32/user/MessageQueue.h"
#include "platform/win32/user/SdlEvents.h"
#include "platform/win32/user/Video.h"
#include "platform/win32/user/WindowDirectory.h"

#include <errhandlingapi.h>
#include <imm.h>
#include <mmsystem.h>

#include <SDL2/SDL.h>

#include <chrono>

namespace platform::user {

namespace {

// The key-down most recently taken from this thread's queue, with the text it typed: what
// TranslateMessage turns into characters.
struct TakenKey {
    // A copy of the whole message, so TranslateMessage can tell whether it is handed this same
    // key.
    MSG msg {};
    std::u16string text;
    bool hasText = false;
    // Set on the first key-down taken and never cleared, so later mismatches are caught by the
    // field comparison.
    bool valid = false;
};

TakenKey& LastTakenKey()
{
    // Per thread, because each thread takes and translates its own messages.
    thread_local TakenKey key;
    return key;
}

// The time of the message last taken or dispatched on this thread, returned by GetMessageTime.
thread_local DWORD t_messageTime = 0;

bool IsSelfOrDescendant(HWND hwnd, HWND ancestor)
{
    WindowPtr current = FindLocal(hwnd);
    while (current) {
        if (current->handle == ancestor)
            return true;
        // The walk stops at a top-level window or one whose parent belongs to another process,
        // since only local child links are followed.
        if (!(current->style & WS_CHILD) || current->foreignParent)
            return false;
        current = FindLocal(current->parent);
    }
    return false;
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// A window of this thread that needs painting and passes the filter.
WindowPtr WindowToPaint(HWND filter)
{
    const DWORD thread = CurrentThreadId();
    for (auto& window : AllWindows()) {
        if (window->threadId != thread || window->destroying || !window->visible)
            continue;
        // An empty or inverted update rectangle means nothing is invalid, so the window is
        // skipped.
        if (window->update.right <= window->update.left || window->update.bottom <= window->update.top)
            continue;
        // Paint is synthesized only when asked for, for the first matching window in AllWindows
        // order, and never stored in the queue.
        if (filter && !IsSelfOrDescendant(window->handle, filter))
            continue;
        return window;
    }
    return nullptr;
}

// Before a mouse message is handed out, the window learns which part was hit and may set the
// cursor, as Windows does.
void SendCursorNotice(const MSG& msg)
{
    WindowPtr window = FindLocal(msg.hwnd);
    if (!window || window->destroying)
        return;
    const LRESULT hit = CallProc(window, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
    // The hit-test procedure may have destroyed the window, so it is looked up again before
    // WM_SETCURSOR is sent.
    if (!FindLocal(msg.hwnd))
        return;
    // lParam packs the hit-test code in the low word and the triggering mouse message in the high
    // word.
    CallProc(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(hit, msg.message));
}

bool Retrieve(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool wait)
{
    MessageQueue& queue = CurrentQueue();
    const bool video = OnVideoThread();
    for (;;) {
        // Each pass goes in this order: native events, sent items, queued messages, the quit
        // request, synthesized paint; only then does it wait.
        if (video)
            PumpNative();
        queue.RunSent();

        QueuedMessage taken;
        if (queue.Take(filter, filterMin, filterMax, remove, &taken, IsSelfOrDescendant)) {
            *out = taken.msg;
            t_messageTime = out->time;
            if (remove) {
                // Key state, saved key text and cursor notices are applied only when the message
                // is removed, so a peek without removal changes nothing.
                UpdateThreadKeyState(*out);
                if (out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN) {
                    TakenKey& key = LastTakenKey();
                    key.msg = *out;
                    key.text = taken.text;
                    key.hasText = taken.hasText;
                    key.valid = true;
                }
                if (out->message == WM_IME_COMPOSITION)
                    TakeImeComposition(*out, taken.text);
                // The wheel is excluded from the cursor notice.
                if (IsMouseMessage(out->message) && out->message != WM_MOUSEWHEEL)
                    SendCursorNotice(*out);
            }
            return true;
        }
        int code = 0;
        // Quit is reported only after queued messages are drained and only when WM_QUIT passes the
        // filter.
        if (InFilter(WM_QUIT, filterMin, filterMax) && queue.TakeQuit(remove, &code)) {
            *out = MSG {};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(code);
            out->time = MessageClock();
            return true;
        }
        if (InFilter(WM_PAINT, filterMin, filterMax)) {
            if (WindowPtr window = WindowToPaint(filter)) {
                *out = MSG {};
                out->hwnd = window->handle;
                out->message = WM_PAINT;
                out->time = MessageClock();
                return true;
            }
        }
        if (!wait)
            return false;
        // On the video thread a ready native layer is waited on in bounded slices (20 ms when it
        // needs polling, else 100 ms) so queue work is noticed; otherwise the queue's own wait is
        // used, without limit unless polling is needed.
        if (video && VideoReady()) {
            if (!queue.HasWork())
                WaitNative(NativeNeedsPolling() ? 20 : 100);
        } else {
            queue.Wait(NativeNeedsPolling() ? 20 : -1);
        }
    }
}

// Waits for a sent item to finish, running messages sent to this thread meanwhile so that two
// threads sending to each other do not lock up.
LRESULT WaitForSent(const std::shared_ptr<SentItem>& item)
{
    MessageQueue& own = CurrentQueue();
    std::unique_lock<std::mutex> guard(item->lock);
    while (!item->done) {
        // The item lock is released while running this thread's own sent items, since those may
        // need it or may send back to the waiting thread.
        guard.unlock();
        own.RunSent();
        guard.lock();
        // The wait is bounded at 5 ms so newly arrived sent items are run even if the sender is
        // never notified.
        item->doneSignal.wait_for(guard, std::chrono::milliseconds(5), [&] { return item->done; });
    }
    return item->result;
}

void PostToQueue(const WindowPtr& window, QueuedMessage message)
{
    auto queue = QueueOfThread(window->threadId);
    // A window whose thread has no queue loses the message without an error.
    if (queue)
        queue->Post(message);
}

// The character a key types when SDL reported no text for it: control characters and, with Alt,
// the plain letter or digit.
bool CharacterOfKey(const MSG& msg, char16_t* out)
{
    const int vk = static_cast<int>(msg.wParam);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    // Ctrl with a letter gives its control code, for example Ctrl+C gives 3 (C minus A plus 1).
    if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
        *out = static_cast<char16_t>(vk - 'A' + 1);
        return true;
    }
    switch (vk) {
    case VK_BACK:
        *out = ctrl ? 0x7f : 0x08;
        return true;
    case VK_TAB:
        *out = 0x09;
        return true;
    case VK_RETURN:
        *out = ctrl ? 0x0a : 0x0d;
        return true;
    case VK_ESCAPE:
        *out = 0x1b;
        return true;
    case VK_SPACE:
        *out = 0x20;
        return true;
    default:
        break;
    }
    if (alt && !ctrl) {
        if (vk >= 'A' && vk <= 'Z') {
            *out = static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
            return true;
        }
        if (vk >= '0' && vk <= '9') {
            *out = static_cast<char16_t>(vk);
            return true;
        }
    }
    return false;
}

// A message for the window, stamped as posting stamps it: the time and the cursor position now.
QueuedMessage Stamped(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QueuedMessage queued;
    queued.msg.hwnd = window->handle;
    queued.msg.message = message;
    queued.msg.wParam = wParam;
    queued.msg.lParam = lParam;
    queued.msg.time = MessageClock();
    // The cursor position is read when the message is posted, not when it is taken.
    GetCursorPos(&queued.msg.pt);
    return queued;
}

} // namespace

DWORD MessageClock()
{
    return timeGetTime();
}

LRESULT CallProc(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc;
    {
        // Only the read of proc is guarded; the procedure runs outside the table lock so it may
        // call back into window functions.
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        proc = window->proc;
    }
    if (!proc)
        return DefWindowProcA(window->handle, message, wParam, lParam);
    return proc(window->handle, message, wParam, lParam);
}

LRESULT SendLocal(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window->threadId == CurrentThreadId())
        return CallProc(window, message, wParam, lParam);
    auto queue = QueueOfThread(window->threadId);
    if (!queue)
        return 0;
    auto item = std::make_shared<SentItem>();
    HWND hwnd = window->handle;
    // The lambda captures the handle, not the window pointer, and looks it up when it runs,
    // returning 0 if the window is gone by then.
    item->work = [hwnd, message, wParam, lParam]() -> LRESULT {
        WindowPtr target = FindLocal(hwnd);
        return target ? CallProc(target, message, wParam, lParam) : 0;
    };
    queue->PostSent(item);
    // The calling thread blocks here until the owner runs the item.
    return WaitForSent(item);
}

void PostTo(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostToQueue(window, Stamped(window, message, wParam, lParam));
}

void PostKeyDown(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam,
    const std::u16string& text, bool hasText)
{
    QueuedMessage queued = Stamped(window, message, wParam, lParam);
    queued.text = text;
    queued.hasText = hasText;
    PostToQueue(window, queued);
}

void PostWithText(
    const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam, const std::u16string& text)
{
    QueuedMessage queued = Stamped(window, message, wParam, lParam);
    queued.text = text;
    PostToQueue(window, queued);
}

} // namespace platform::user

using namespace platform::user;

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    // PM_REMOVE is the only flag tested; peek never waits.
    return Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hwnd && !FindLocal(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    Retrieve(msg, hwnd, filterMin, filterMax, true, true);
    // GetMessage reports FALSE only for WM_QUIT, which Retrieve delivers once the queue is
    // otherwise empty.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage()
{
    MessageQueue& queue = CurrentQueue();
    const bool video = OnVideoThread();
    for (;;) {
        if (video)
            PumpNative();
        queue.RunSent();
        // A window needing paint counts as work even with an empty queue.
        if (queue.HasWork() || WindowToPaint(nullptr))
            return TRUE;
        if (video && VideoReady())
            WaitNative(NativeNeedsPolling() ? 20 : 100);
        else
            queue.Wait(NativeNeedsPolling() ? 20 : -1);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    WindowPtr window = FindLocal(msg->hwnd);
    if (!window)
        return FALSE;
    const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    const TakenKey& key = LastTakenKey();
    // The saved key text is used only when every field, including the time, matches the key taken
    // last; otherwise the character is derived from the virtual key.
    const bool same = key.valid && key.msg.hwnd == msg->hwnd && key.msg.message == msg->message
        && key.msg.wParam == msg->wParam && key.msg.lParam == msg->lParam && key.msg.time == msg->time;
    std::u16string text;
    if (same && key.hasText) {
        text = key.text;
    } else {
        char16_t c = 0;
        if (CharacterOfKey(*msg, &c))
            text.push_back(c);
    }
    // A key that types nothing still reports TRUE.
    if (text.empty())
        return TRUE;
    // Characters are posted messages: they come before input that is already waiting (the key's
    // own release), as on Windows.
    auto queue = QueueOfThread(window->threadId);
    if (!queue)
        return TRUE;
    // Posting from the last unit to the first at the front keeps the text in order, for example
    // "ab" posts b then a, so a is taken first.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        QueuedMessage queued;
        queued.msg = *msg;
        queued.msg.message = charMessage;
        queued.msg.wParam = *it;
        queue->PostFront(queued);
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    WindowPtr window = FindLocal(msg->hwnd);
    // Only windows of the calling thread are dispatched.
    if (!window || window->threadId != CurrentThreadId()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    t_messageTime = msg->time;
    return CallProc(window, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime()
{
    return t_messageTime;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        for (auto& window : TopLevelWindows())
            SendLocal(window, message, wParam, lParam);
        return 0;
    }
    if (WindowPtr window = FindLocal(hwnd)) {
        // A window being destroyed gets most messages by a direct call, even from another thread,
        // so it is not left waiting on a queue; WM_DESTROY and WM_NCDESTROY still go through
        // SendLocal.
        if (window->destroying && message != WM_DESTROY && message != WM_NCDESTROY)
            return CallProc(window, message, wParam, lParam);
        return SendLocal(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    // Handles not found locally are tried as windows of another process before failing.
    if (SendToOtherProcess(hwnd, message, wParam, lParam, false, &result))
        return result;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return PostThreadMessageA(CurrentThreadId(), message, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        for (auto& window : TopLevelWindows())
            PostTo(window, message, wParam, lParam);
        return TRUE;
    }
    if (WindowPtr window = FindLocal(hwnd)) {
        PostTo(window, message, wParam, lParam);
        return TRUE;
    }
    LRESULT ignored = 0;
    if (SendToOtherProcess(hwnd, message, wParam, lParam, true, &ignored))
        return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto queue
        = threadId == CurrentThreadId() ? QueueOfThread(CurrentQueue().threadId()) : QueueOfThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QueuedMessage queued;
    queued.msg.message = message;
    queued.msg.wParam = wParam;
    queued.msg.lParam = lParam;
    queued.msg.time = MessageClock();
    queue->Post(queued);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    CurrentQueue().PostQuit(exitCode);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure returns 0 rather than falling back to the default procedure.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = FindLocal(hwnd);
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // EndPaint is called when BeginPaint succeeds or the window is local, which validates the
        // update region so WM_PAINT is not synthesized again.
        if (BeginPaint(hwnd, &paint) || window)
            EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 0;
    case WM_SETCURSOR: {
        if (!window)
            return FALSE;
        // A parent may decide for its children.
        if ((window->style & WS_CHILD) && !window->foreignParent) {
            if (WindowPtr parent = FindLocal(window->parent)) {
                if (SendLocal(parent, WM_SETCURSOR, wParam, lParam))
                    return TRUE;
            }
        }
        // The class cursor is used only over the client area; the high word of lParam is not
        // examined.
        if (static_cast<SHORT>(LOWORD(lParam)) == HTCLIENT && window->cls && window->cls->cursor) {
            SetCursor(window->cls->cursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEWHEEL:
        if (window && (window->style & WS_CHILD) && !window->foreignParent) {
            if (WindowPtr parent = FindLocal(window->parent))
                return SendLocal(parent, message, wParam, lParam);
        }
        return 0;
    case WM_ACTIVATE:
        // Activation focuses the window unless it is minimized or the activation is WA_INACTIVE.
        if (LOWORD(wParam) != WA_INACTIVE && window && !window->minimized)
            SetFocus(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is the context code, set when Alt is held, so Alt+F4 becomes a close
        // command.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt with a character asks for the menu bar; windows here have none to open.
        if (wParam != VK_RETURN)
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off, so command values carrying extra low bits still match.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case SC_MONITORPOWER:
            // Not refused: the desktop may blank or power down the monitor again.
            if (VideoReady())
                SDL_EnableScreenSaver();
            return 0;
        default:
            return 0;
        }
    case WM_GETTEXTLENGTH:
        return GetWindowTextLengthA(hwnd);
    case WM_GETTEXT:
        return GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_SETTEXT:
        return SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION)
            BeginCaptionDrag(hwnd);
        return 0;
    case WM_IME_COMPOSITION:
        // A window that leaves the composition to the default gets the result as characters.
        if ((lParam & GCS_RESULTSTR) && window) {
            HIMC context = ImmGetContext(hwnd);
            std::u16string units(
                size_t(ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0)) / 2, u'\0');
            const LONG bytes
                = ImmGetCompositionStringW(context, GCS_RESULTSTR, &units[0], DWORD(units.size() * 2));
            ImmReleaseContext(hwnd, context);
            for (LONG i = 0; i < bytes / 2; ++i)
                PostTo(window, WM_CHAR, units[size_t(i)], 1);
        }
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_POWERBROADCAST:
        return TRUE;
    default:
        return 0;
    }
}

namespace platform::user {

bool AttachTextToKeyDown(const WindowPtr& window, const std::u16string& text)
{
    auto queue = QueueOfThread(window->threadId);
    // False when the window's thread has no queue or its newest key message is not a key-down of
    // this window.
    return queue && queue->AttachText(window->handle, text);
}

} // namespace platform::user
