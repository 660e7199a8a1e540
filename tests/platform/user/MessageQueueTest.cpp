// The message queue and the default window procedure: posting from other threads, synchronous
// sends, the quit message, painting, and the defaults programs lean on.

#include "platform/win32/NativeWindow.h"
#include "tests/platform/user/RecordingWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using tmtest::RecordingWindow;

// The poster waits 50 ms so that GetMessageA is most likely already blocking when the post lands,
// which tests the wakeup across threads rather than finding a message already queued.
TEST(MessageQueue, PostFromAnotherThreadWakesGetMessage)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, 100, 100);
    tmtest::PumpMessages();
    std::thread poster([hwnd = window.hwnd()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessageA(hwnd, WM_APP + 3, 7, 9);
    });
    MSG msg {};
    for (;;) {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        // The loop stops before dispatching WM_APP + 3, so msg still holds the hwnd, 7 and 9 that
        // are checked after the join; earlier messages are dispatched and dropped.
        if (msg.message == WM_APP + 3)
            break;
        DispatchMessageA(&msg);
    }
    poster.join();
    EXPECT_EQ(msg.hwnd, window.hwnd());
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(msg.lParam, 9);
}

TEST(MessageQueue, SendFromAnotherThreadRunsOnTheWindowThread)
{
    RecordingWindow window(WS_POPUP, 100, 100);
    // The reply must be nonzero, because the polling loop below treats an answer of 0 as still
    // waiting.
    RecordingWindow::Answer(WM_APP + 7, 4242);
    const DWORD windowThread = GetCurrentThreadId();
    std::atomic<LRESULT> answer {0};
    std::atomic<DWORD> senderThread {0};
    std::thread sender([&, hwnd = window.hwnd()] {
        senderThread = GetCurrentThreadId();
        answer = SendMessageA(hwnd, WM_APP + 7, 1, 2);
    });
    // The window thread runs the message while it waits for messages.
    while (answer == 0) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    sender.join();
    EXPECT_EQ(answer, 4242);
    // A different sender thread, together with the recorded call carrying 1 and 2, shows that the
    // procedure ran on the window thread and not on the caller's.
    EXPECT_NE(senderThread.load(), windowThread);
    bool seen = false;
    for (auto r : window.Messages())
        seen |= r.message == WM_APP + 7 && r.wParam == 1 && r.lParam == 2;
    EXPECT_TRUE(seen);
}

TEST(MessageQueue, QuitEndsGetMessageWithItsCodeAfterPostedMessages)
{
    RecordingWindow window(WS_POPUP, 100, 100);
    PostMessageA(window.hwnd(), WM_APP + 4, 0, 0);
    // The quit comes after the posted WM_APP + 4. GetMessageA first returns that message with
    // TRUE, then returns FALSE with WM_QUIT and the exit code 3.
    PostQuitMessage(3);
    MSG msg {};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 4));
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(MessageQueue, PeekWithoutRemovingLeavesTheMessage)
{
    RecordingWindow window(WS_POPUP, 100, 100);
    PostMessageA(window.hwnd(), WM_APP + 1, 0, 0);
    MSG msg {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
    // The plain peek left the message in the queue and PM_REMOVE took it out, so a filtered peek
    // for that same message now finds nothing.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_APP + 1, WM_APP + 1, PM_REMOVE));
}

TEST(MessageQueue, SentCloseDestroysTheWindowInsideTheCall)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, 100, 100);
    // The default procedure turns the close into a destroy before SendMessageA returns. No other
    // messages come between the three that are recorded.
    SendMessageA(window.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window.hwnd()));
    std::vector<UINT> order;
    for (auto r : window.Messages())
        order.push_back(r.message);
    const std::vector<UINT> expected = {WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(order, expected);
}

TEST(MessageQueue, DefaultProcedureAnswers)
{
    RecordingWindow window(WS_POPUP, 100, 100);
    // The control tool's private message is left to the default procedure, which answers 0.
    EXPECT_EQ(SendMessageA(window.hwnd(), WM_APP + 15, 0, 0), 0);
    EXPECT_EQ(SendMessageA(window.hwnd(), WM_NCHITTEST, 0, 0), HTCLIENT);
    // The screensaver command is the default's to ignore: nothing happens to the window.
    SendMessageA(window.hwnd(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    EXPECT_TRUE(IsWindow(window.hwnd()));
    // Alt+F4 asks to close.
    SendMessageA(window.hwnd(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
    // Bit 29 of lParam marks Alt as held down. With VK_F4 the default procedure treats this as a
    // request to close, so the window is already gone when the send returns.
    EXPECT_FALSE(IsWindow(window.hwnd()));
    // A send to the destroyed window also returns 0, so the 0 returned before did not by itself
    // show that the window was alive.
    EXPECT_EQ(SendMessageA(window.hwnd(), WM_APP + 15, 0, 0), 0);
}

TEST(MessageQueue, PaintComesWhileInvalidAndStopsOnceValidated)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, 100, 100);
    tmtest::PumpMessages();
    MSG msg {};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "the first paint was done";
    RECT part {10, 10, 20, 20};
    // Making the 10..20 square invalid queues WM_PAINT. GetUpdateRect, called with FALSE, reads
    // that area without erasing it.
    InvalidateRect(window.hwnd(), &part, TRUE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, window.hwnd());
    RECT update {};
    EXPECT_TRUE(GetUpdateRect(window.hwnd(), &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.right, 20);
    DispatchMessageA(&msg); // the default procedure validates
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(MessageQueue, ForeignAndDeadHandlesAreRefused)
{
    HWND bogus = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7fff1234));
    // A handle that names no window is refused. The post returns FALSE and sets
    // ERROR_INVALID_WINDOW_HANDLE, the send returns 0, and GetClientRect fails.
    EXPECT_FALSE(PostMessageA(bogus, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SendMessageA(bogus, WM_APP, 0, 0), 0);
    RECT rect {};
    EXPECT_FALSE(GetClientRect(bogus, &rect)) << "no window of that number";
    EXPECT_FALSE(IsWindow(bogus));
}

} // namespace
