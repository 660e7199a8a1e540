/*
 * Gives each test a private folder tree (a home with Documents and .config, a runtime folder and a
 * present-trace folder) and starts programs in it with an environment pointing there. Start picks
 * the program from the chosen install folder, else from TM_INSTALL_DIR, else from TM_TOOLS_DIR,
 * can route its standard error to a file, and records its pid. The destructor kills and reaps any
 * recorded program that still runs.
 */
#include "tests/e2e/Desktop.h"

#include "tests/support/Process.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace tmtest {

Desktop::Desktop(bool traceMessages, bool tracePresents)
    : m_traceMessages(traceMessages), m_tracePresents(tracePresents)
{
    for (const char* folder : {"/home/Documents", "/home/.config", "/run", "/present"})
        std::filesystem::create_directories(m_dir.path() + folder);
    // XDG_RUNTIME_DIR must be private to its user, so the runtime folder is made mode 0700.
    chmod(m_dir.file("run").c_str(), 0700);
}

Desktop::~Desktop()
{
    for (pid_t pid : m_started) {
        // WNOHANG returns 0 only while the child still runs; a child that already ended is reaped
        // by this same call.
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

std::string Desktop::MessageTrace() const
{
    std::string text;
    ReadFile(m_dir.file("messages"), &text);
    return text;
}

size_t Desktop::FramesShown() const
{
    std::string log;
    ReadFile(PresentTraceFolder() + "/present.log", &log);
    std::istringstream lines(log);
    size_t frames = 0;
    for (std::string line; std::getline(lines, line);)
        frames += line.rfind("frame ", 0) == 0 ? 1 : 0;
    return frames;
}

pid_t Desktop::Start(const std::string& program, const std::vector<std::string>& args,
    const std::vector<std::string>& environment)
{
    // A folder set by UseInstallFolder wins over TM_INSTALL_DIR; with neither, the path becomes
    // "/" plus the program name.
    const char* install = m_install.empty() ? std::getenv("TM_INSTALL_DIR") : m_install.c_str();
    const char* tools = std::getenv("TM_TOOLS_DIR");
    std::string path = std::string(install ? install : "") + "/" + program;
    if (!std::filesystem::exists(path) && tools)
        path = std::string(tools) + "/" + program;
    std::vector<std::string> argv {path};
    argv.insert(argv.end(), args.begin(), args.end());
    // In the shell, $0 is the error file and "$@" is the original argv, so exec keeps the pid as
    // the program's own and 2>> appends its standard error.
    if (!m_errors.empty())
        argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>>\"$0\"", m_errors});
    const std::string trace
        = m_traceMessages ? "TM_MESSAGE_TRACE=" + m_dir.file("messages") : "TM_MESSAGE_TRACE";
    // From the install folder, as the desktop starts it: the scene reads its data there.
    std::vector<std::string> env {"HOME=" + Home(), "XDG_CONFIG_HOME=" + Home() + "/.config",
        "XDG_DATA_HOME=" + Home() + "/.local/share", "XDG_RUNTIME_DIR=" + m_dir.file("run"),
        "SDL_VIDEODRIVER", "TM_NO_MESSAGE_BOX=1", trace,
        m_tracePresents ? "TM_PRESENT_TRACE=" + PresentTraceFolder() : "TM_PRESENT_TRACE"};
    // The caller's settings replace the desktop's own of the same name; a bare name removes it.
    const auto nameOf = [](const std::string& item) { return item.substr(0, item.find('=')); };
    // Names are compared up to '=', so a caller's bare "TM_NO_MESSAGE_BOX" drops the desktop's
    // "TM_NO_MESSAGE_BOX=1" before its own entry is appended.
    env.erase(std::remove_if(env.begin(), env.end(),
                  [&](const std::string& item) {
                      return std::any_of(environment.begin(), environment.end(),
                          [&](const std::string& change) { return nameOf(change) == nameOf(item); });
                  }),
        env.end());
    env.insert(env.end(), environment.begin(), environment.end());
    const pid_t pid = Spawn(argv, env, install ? install : "");
    // Only pids that started are recorded, so the destructor never waits on -1.
    if (pid > 0)
        m_started.push_back(pid);
    return pid;
}

int Desktop::Wait(pid_t pid, int milliseconds)
{
    return WaitForExit(pid, milliseconds);
}

bool Desktop::Running(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

} // namespace tmtest
