/*
 * Every RecordingWindow shares one procedure, which appends each message under a lock to a single
 * process-wide log and returns a fixed answer when Answer set one, else the default result.
 * Because the log and the answers are shared, Clear empties the log for every window, Messages
 * also returns other windows' messages (callers filter by hwnd), and destroying any
 * RecordingWindow drops every answer. The constructor pumps and then clears, so creation messages
 * never appear. PumpMessages is what delivers queued input to the procedure.
 */
#include "tests/platform/user/RecordingWindow.h"

#include <map>
#include <mutex>

namespace tmtest {

namespace {

std::mutex g_lock;
std::vector<Recorded> g_log;
std::map<UINT, LRESULT> g_answers;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_log.push_back(Recorded {hwnd, message, wParam, lParam});
        auto it = g_answers.find(message);
        if (it != g_answers.end())
            return it->second;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterOnce()
{
    // The class is registered only on the first call; later calls, and a failed registration,
    // change nothing.
    static bool registered = [] {
        WNDCLASSA wc {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = Procedure;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "RecordingWindow";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

bool IsNoise(UINT message)
{
    switch (message) {
    case WM_NCHITTEST:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_MOVE:
    case WM_GETMINMAXINFO:
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_SHOWWINDOW:
        return true;
    default:
        return false;
    }
}

RecordingWindow::RecordingWindow(DWORD style, int width, int height, HWND parent, int x, int y)
{
    RegisterOnce();
    m_hwnd = CreateWindowExA(
        0, "RecordingWindow", "recording", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
    PumpMessages();
    Clear();
}

RecordingWindow::~RecordingWindow()
{
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    PumpMessages();
    std::lock_guard<std::mutex> guard(g_lock);
    g_answers.clear();
}

std::vector<Recorded> RecordingWindow::Messages() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::vector<Recorded> result;
    for (Recorded r : g_log) {
        if (IsNoise(r.message))
            continue;
        // WM_SETCURSOR carries the receiving window's handle in wParam; writing it as kSelf lets
        // expectations be written before the handle is known.
        if (r.wParam == reinterpret_cast<WPARAM>(m_hwnd))
            r.wParam = kSelf;
        result.push_back(r);
    }
    return result;
}

void RecordingWindow::Clear()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_log.clear();
}

void RecordingWindow::Answer(UINT message, LRESULT result)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_answers[message] = result;
}

void PumpMessages(HWND window, HACCEL accelerators)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is dropped rather than ending the loop, so a quit posted during a test does not
        // stop the pumping of later messages.
        if (msg.message == WM_QUIT)
            continue;
        if (accelerators && TranslateAcceleratorA(window, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace tmtest
