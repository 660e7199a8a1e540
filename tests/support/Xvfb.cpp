/*
 * Runs a private Xvfb child for the object's lifetime: the constructor passes it a pipe through
 * -displayfd and reads back the display number, and the destructor sends SIGTERM and reaps it.
 */
#include "tests/support/Xvfb.h"

#include "tests/support/Process.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tmtest {

Xvfb::Xvfb(int width, int height, const std::vector<std::string>& arguments)
{
    // The server writes the display number it took to the pipe once it is ready for clients.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> argv {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    m_pid = Spawn(argv);
    // Closing the parent's write end first lets the read below return 0, instead of blocking, if
    // the server exits without writing.
    close(fds[1]);
    char buffer[16] = {};
    const ssize_t n = m_pid > 0 ? read(fds[0], buffer, sizeof(buffer) - 1) : 0;
    close(fds[0]);
    if (n > 0)
        m_display = ":" + std::string(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n' ? 1 : 0)));
}

Xvfb::~Xvfb()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace tmtest
