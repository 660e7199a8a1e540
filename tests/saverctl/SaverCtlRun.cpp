#include "tests/saverctl/SaverCtlRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace saverctltest {

namespace {

std::vector<std::pair<HWND, UINT>> g_received;

LRESULT CALLBACK RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_received.emplace_back(hwnd, message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            replaced |= NameOf(*e) == NameOf(extra);
        if (!replaced)
            env.push_back(*e);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], nullptr, nullptr, argp.data(), envp.data()) != 0)
        return -1;
    return pid;
}

int WaitPumping(pid_t pid, int seconds)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    bool ended = false;
    PumpUntil([&] { return ended = waitpid(pid, &status, WNOHANG) == pid; }, seconds * 1000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunSaverCtl(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    const char* build = std::getenv("TM_BUILD_DIR");
    if (!build)
        return -1;
    std::vector<std::string> argv = {std::string(build) + "/install/saverctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    return WaitPumping(Spawn(argv, extraEnv));
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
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
    for (const auto& [to, what] : g_received)
        count += to == hwnd && what == message;
    return count;
}

} // namespace saverctltest
