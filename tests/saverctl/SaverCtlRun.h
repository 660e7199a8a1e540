#pragma once
// Running the built control tool from a test, and windows that write down the messages they get,
// for the tests of the tool's command words.

#include <windows.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace saverctltest {

// Waits for the program to end, running this thread's messages meanwhile (the tool may be talking
// to our windows). Its exit code; -1 when it did not end within the time (it is then killed) or
// ended by a signal.
int WaitPumping(pid_t pid, int seconds = 30);

// Runs the built control tool with the given arguments; its exit code as WaitPumping gives it.
int RunSaverCtl(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});

// Windows whose procedure writes down what they get; destroyed with the object.
class RecordingWindows {
public:
    RecordingWindows();
    ~RecordingWindows();
    HWND Make(const char* className, const char* title, DWORD style, HWND parent = nullptr);
    // How often a window got a message.
    int Count(HWND hwnd, UINT message) const;

private:
    std::vector<HWND> m_windows;
};

} // namespace saverctltest
