/*
 * Runs the built control tool for the saverctl tests and records which window got which message. A
 * window procedure shared by every window class registered here appends each message to one global
 * log. RecordingWindows creates and destroys those windows, and Count searches the log.
 * WaitPumping keeps this thread's messages moving while the tool runs, so the tool can talk to
 * these windows and the test can then count what arrived.
 */
#include "tests/saverctl/SaverCtlRun.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <utility>

namespace saverctltest {

namespace {

// The log is shared by all recording windows of both classes. Each RecordingWindows constructor
// clears it, so counts only cover messages since the newest RecordingWindows was made.
std::vector<std::pair<HWND, UINT>> g_received;

LRESULT CALLBACK RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_received.emplace_back(hwnd, message);
    // The message is recorded first and then passed on, so each window still gets the default
    // handling.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

int WaitPumping(pid_t pid, int seconds)
{
    // A failed spawn gives a pid of zero or less, so this returns -1 at once without waiting.
    if (pid <= 0)
        return -1;
    int status = 0;
    bool ended = false;
    // The lambda both stores whether the child was reaped and returns it. Polling with WNOHANG
    // while pumping means a tool that sends to our windows and waits for the reply is not stuck
    // behind this thread.
    tmtest::PumpUntil([&] { return ended = waitpid(pid, &status, WNOHANG) == pid; }, seconds * 1000);
    if (!ended) {
        // When the time runs out, the child is killed and then reaped, so no zombie is left, and
        // the result is -1.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // A child ended by a signal has no exit code, so it also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunSaverCtl(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    const char* build = std::getenv("TM_BUILD_DIR");
    if (!build)
        return -1;
    std::vector<std::string> argv = {std::string(build) + "/install/saverctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    return WaitPumping(tmtest::Spawn(argv, extraEnv));
}

RecordingWindows::RecordingWindows()
{
    for (const char* name : {"VZ D3D Window", "Decoy"}) {
        WNDCLASSA wc {};
        wc.lpfnWndProc = RecordingProcedure;
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }
    g_received.clear();
}

RecordingWindows::~RecordingWindows()
{
    // Children first; a window already gone with its parent just fails.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        DestroyWindow(*it);
    UnregisterClassA("VZ D3D Window", nullptr);
    UnregisterClassA("Decoy", nullptr);
}

HWND RecordingWindows::Make(const char* className, const char* title, DWORD style, HWND parent)
{
    HWND hwnd
        = CreateWindowExA(0, className, title, style, 0, 0, 200, 150, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr) << className << " " << title;
    if (hwnd)
        m_windows.push_back(hwnd);
    return hwnd;
}

int RecordingWindows::Count(HWND hwnd, UINT message) const
{
    int count = 0;
    // The bool adds as 0 or 1, so each matching log entry counts once.
    for (const auto& [to, what] : g_received)
        count += to == hwnd && what == message;
    return count;
}

} // namespace saverctltest
