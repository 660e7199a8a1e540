#pragma once
// The message queue of one thread: posted and input messages in arrival order, messages sent from
// other threads or processes waiting to run on this thread, and the quit request.

#include <winuser.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::user {

struct QueuedMessage {
    MSG msg {};
    // For a key-down made from an SDL key event: the text that key typed (UTF-16), which
    // TranslateMessage turns into WM_CHAR messages.
    std::u16string text;
    bool hasText = false;
};

// A message sent to a window of this thread from elsewhere; runs on this thread, then wakes the
// sender with the result.
struct SentItem {
    std::function<LRESULT()> work;
    std::mutex lock;
    std::condition_variable doneSignal;
    bool done = false;
    LRESULT result = 0;
};

class MessageQueue {
public:
    explicit MessageQueue(DWORD threadId) : m_threadId(threadId) { }

    DWORD threadId() const { return m_threadId; }

    void Post(const QueuedMessage& message);
    // Queues ahead of everything waiting (characters made from a key that was just taken).
    void PostFront(const QueuedMessage& message);
    // Gives typed text to the newest queued key message when it is a key-down of hwnd without text.
    bool AttachText(HWND hwnd, const std::u16string& text);
    void PostSent(const std::shared_ptr<SentItem>& item);
    void PostQuit(int code);

    // Runs every waiting sent item; returns whether any ran.
    bool RunSent();

    // Finds the first queued message for the filter; removes it when asked.
    bool Take(HWND filterWindow, UINT filterMin, UINT filterMax, bool remove, QueuedMessage* out,
        const std::function<bool(HWND, HWND)>& windowMatches);
    bool TakeQuit(bool remove, int* code);
    bool HasWork();
    // Removes every queued message of a window being destroyed.
    void Forget(HWND hwnd);

    // Blocks until something arrives or the time passes (milliseconds; negative: no limit).
    void Wait(int milliseconds);
    // Lets a thread that waits elsewhere (in SDL's event wait) learn of new work.
    void SetWakeHook(std::function<void()> hook);

private:
    void Wake();

    DWORD m_threadId;
    std::mutex m_lock;
    std::condition_variable m_signal;
    std::deque<QueuedMessage> m_messages;
    std::deque<std::shared_ptr<SentItem>> m_sent;
    bool m_quit = false;
    int m_quitCode = 0;
    std::function<void()> m_wakeHook;
};

// The calling thread's queue (made on first use).
MessageQueue& CurrentQueue();
// The queue of a thread of this process, or nullptr when that thread has none.
std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId);

// Whether a message number falls in a GetMessage/PeekMessage filter range (0, 0 takes all).
bool InFilter(UINT message, UINT filterMin, UINT filterMax);

} // namespace platform::user
