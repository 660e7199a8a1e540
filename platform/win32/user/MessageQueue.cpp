/*
 * Holds each thread's queue of posted messages, cross-thread sent items and quit request behind
 * one mutex, and keeps a process-wide map from thread id to queue. Producers on any thread post
 * and then wake the owner, through the condition variable and an optional hook. The owning thread
 * runs sent items first, then takes messages by filter, blocking in Wait when nothing is ready.
 * CurrentQueue creates and registers a queue on first use, and a thread-local owner unregisters it
 * when the thread ends.
 */
#include "platform/win32/user/MessageQueue.h"

#include "platform/win32/user/WindowTable.h"

#include <chrono>
#include <map>

namespace platform::user {

void MessageQueue::Post(const QueuedMessage& message)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(message);
    }
    // Waking happens after the lock is released, because Wake takes m_lock itself and the mutex is
    // not recursive.
    Wake();
}

void MessageQueue::PostFront(const QueuedMessage& message)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_front(message);
    }
    // Callers that post several characters in reverse order with this end up with them in forward
    // order at the head.
    Wake();
}

bool MessageQueue::AttachText(HWND hwnd, const std::u16string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The scan runs from newest to oldest and skips non-key messages. The newest key message alone
    // decides the outcome: a key-up or another window's key-down there returns false rather than
    // looking further back.
    for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
        const UINT message = it->msg.message;
        if (message < WM_KEYFIRST || message > WM_KEYLAST)
            continue;
        if ((message != WM_KEYDOWN && message != WM_SYSKEYDOWN) || it->msg.hwnd != hwnd)
            return false;
        // Text is appended, so two text events for one key-down accumulate, for example "a" then
        // "b" gives "ab".
        it->text += text;
        it->hasText = true;
        return true;
    }
    return false;
}

void MessageQueue::PostSent(const std::shared_ptr<SentItem>& item)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sent.push_back(item);
    }
    Wake();
}

void MessageQueue::PostQuit(int code)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quit = true;
        m_quitCode = code;
    }
    Wake();
}

bool MessageQueue::RunSent()
{
    bool ran = false;
    for (;;) {
        std::shared_ptr<SentItem> item;
        {
            // Items are popped one at a time and the lock is dropped before running, so work may
            // post to or send into this same queue without deadlocking.
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_sent.empty())
                return ran;
            item = m_sent.front();
            m_sent.pop_front();
        }
        const LRESULT result = item->work ? item->work() : 0;
        {
            // done is set under the item's own lock before notifying, so a waiter checking its
            // predicate cannot miss the result.
            std::lock_guard<std::mutex> guard(item->lock);
            item->result = result;
            item->done = true;
        }
        item->doneSignal.notify_all();
        ran = true;
    }
}

bool MessageQueue::Take(HWND filterWindow, UINT filterMin, UINT filterMax, bool remove, QueuedMessage* out,
    const std::function<bool(HWND, HWND)>& windowMatches)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        if (!InFilter(it->msg.message, filterMin, filterMax))
            continue;
        // windowMatches is only consulted when a filter window is given; a null filter accepts
        // every window.
        if (filterWindow && !windowMatches(it->msg.hwnd, filterWindow))
            continue;
        *out = *it;
        // The erase invalidates it, which is harmless because the loop returns immediately.
        if (remove)
            m_messages.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::TakeQuit(bool remove, int* code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_quit)
        return false;
    *code = m_quitCode;
    if (remove)
        m_quit = false;
    return true;
}

bool MessageQueue::HasWork()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_quit || !m_messages.empty() || !m_sent.empty();
}

void MessageQueue::Forget(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_messages.begin(); it != m_messages.end();) {
        if (it->msg.hwnd == hwnd)
            it = m_messages.erase(it);
        else
            ++it;
    }
}

void MessageQueue::Wait(int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate covers work that arrived before waiting began and spurious wakeups.
    auto ready = [this] { return m_quit || !m_messages.empty() || !m_sent.empty(); };
    if (milliseconds < 0)
        m_signal.wait(guard, ready);
    else
        m_signal.wait_for(guard, std::chrono::milliseconds(milliseconds), ready);
}

void MessageQueue::SetWakeHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_wakeHook = std::move(hook);
}

void MessageQueue::Wake()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The hook is copied under the lock and called outside it, so it may itself post to this
        // queue.
        hook = m_wakeHook;
    }
    m_signal.notify_all();
    if (hook)
        hook();
}

namespace {

std::mutex& QueuesLock()
{
    // The mutex and map are allocated and never freed, so they stay usable from QueueOwner
    // destructors that run during thread or process exit.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::map<DWORD, std::shared_ptr<MessageQueue>>& Queues()
{
    static auto* queues = new std::map<DWORD, std::shared_ptr<MessageQueue>>;
    return *queues;
}

// Drops the thread's queue when the thread ends, so a later thread with the same id starts clean.
struct QueueOwner {
    std::shared_ptr<MessageQueue> queue;
    ~QueueOwner()
    {
        if (!queue)
            return;
        std::lock_guard<std::mutex> guard(QueuesLock());
        auto it = Queues().find(queue->threadId());
        // The comparison keeps a newer queue registered under the same id from being removed by an
        // older owner.
        if (it != Queues().end() && it->second == queue)
            Queues().erase(it);
    }
};

} // namespace

MessageQueue& CurrentQueue()
{
    // One owner per thread; its destructor at thread exit unregisters the queue.
    thread_local QueueOwner owner;
    if (!owner.queue) {
        owner.queue = std::make_shared<MessageQueue>(CurrentThreadId());
        std::lock_guard<std::mutex> guard(QueuesLock());
        // Registration happens after construction and outside any queue lock, so QueueOfThread
        // sees the queue only once it is complete.
        Queues()[owner.queue->threadId()] = owner.queue;
    }
    return *owner.queue;
}

std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId)
{
    std::lock_guard<std::mutex> guard(QueuesLock());
    auto it = Queues().find(threadId);
    return it == Queues().end() ? nullptr : it->second;
}

bool InFilter(UINT message, UINT filterMin, UINT filterMax)
{
    // Zero for both bounds means no filter. Otherwise the range is inclusive, for example
    // WM_KEYFIRST to WM_KEYLAST passes WM_KEYDOWN; a minimum above the maximum passes nothing.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

} // namespace platform::user
