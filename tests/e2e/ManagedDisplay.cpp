#include "tests/e2e/ManagedDisplay.h"

#include "tests/e2e/XTools.h"
#include "tests/support/Process.h"
#include "tests/support/WaitFor.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace tmtest {

namespace {

void Stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (WaitForExit(pid, 10000) == -1)
            waitpid(pid, nullptr, WNOHANG);
    }
}

} // namespace

ManagedDisplay::ManagedDisplay(const std::vector<std::string>& screens, bool windowManager)
{
    const char* previous = std::getenv("DISPLAY");
    m_hadPrevious = previous != nullptr;
    m_previous = previous ? previous : "";

    // The server writes the display number it took to the pipe once it is ready for clients.
    int fds[2];
    if (pipe(fds) != 0) {
        m_why = "no pipe";
        return;
    }
    std::vector<std::string> argv {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp"};
    for (size_t i = 0; i < screens.size(); ++i)
        argv.insert(argv.end(), {"-screen", std::to_string(i), screens[i]});
    m_server = Spawn(argv);
    close(fds[1]);
    char buffer[16] = {};
    const ssize_t n = m_server > 0 ? read(fds[0], buffer, sizeof(buffer) - 1) : 0;
    close(fds[0]);
    if (n <= 0) {
        m_why = "Xvfb did not start";
        return;
    }
    m_name = ":" + std::string(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n' ? 1 : 0)));
    setenv("DISPLAY", m_name.c_str(), 1);
    if (!windowManager)
        return;
    // Openbox keeps its settings and log in the folders of its own here, not in the user's.
    m_manager = Spawn({"openbox"},
        {"XDG_CONFIG_HOME=" + m_dir.file("config"), "XDG_CACHE_HOME=" + m_dir.file("cache"),
            "XDG_DATA_HOME=" + m_dir.file("data"), "HOME=" + m_dir.path()});
    // A window manager that runs says so on the root window.
    if (m_manager <= 0
        || !WaitFor(
            [] {
                return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
            },
            30000))
        m_why = "openbox did not start (scripts/bootstrap installs it)";
}

ManagedDisplay::~ManagedDisplay()
{
    Stop(m_manager);
    Stop(m_server);
    if (m_hadPrevious)
        setenv("DISPLAY", m_previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace tmtest
