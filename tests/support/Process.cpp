#include "tests/support/Process.h"

#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace tmtest {

namespace {

std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// The temporary folders of the copies started so far, by process. The ones left when this program
// ends go with it.
std::vector<std::pair<pid_t, std::unique_ptr<TempDir>>>& CopyFolders()
{
    static std::vector<std::pair<pid_t, std::unique_ptr<TempDir>>> folders;
    return folders;
}

// Whether a child has ended, without reaping it: its starter may still wait for its exit code.
bool Ended(pid_t pid)
{
    siginfo_t info {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0
        || info.si_pid == pid;
}

} // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    const std::string& folder)
{
    if (argv.empty())
        return -1;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& change : environment)
            replaced |= NameOf(*e) == NameOf(change);
        if (!replaced)
            env.push_back(*e);
    }
    // Of several changes to one name the last one counts.
    for (size_t i = 0; i < environment.size(); ++i) {
        bool changedLater = false;
        for (size_t j = i + 1; j < environment.size(); ++j)
            changedLater |= NameOf(environment[j]) == NameOf(environment[i]);
        if (!changedLater && environment[i].find('=') != std::string::npos)
            env.push_back(environment[i]);
    }
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

pid_t SpawnSelf(const std::string& testFilter, const std::vector<std::string>& environment)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> argv {
        self, "--gtest_filter=" + testFilter, "--gtest_also_run_disabled_tests"};
    // A home kept for a look afterwards (TestMain.cpp) keeps the copies' homes as well.
    if (std::getenv("TM_KEEP_TEST_HOME"))
        return Spawn(argv, environment);
    auto folder = std::make_unique<TempDir>();
    // First, so that a folder the caller names wins.
    std::vector<std::string> env {"TMPDIR=" + folder->path()};
    env.insert(env.end(), environment.begin(), environment.end());
    const pid_t pid = Spawn(argv, env);
    if (pid > 0)
        CopyFolders().emplace_back(pid, std::move(folder));
    return pid;
}

void RemoveFoldersOfEndedCopies()
{
    auto& folders = CopyFolders();
    folders.erase(
        std::remove_if(folders.begin(), folders.end(), [](const auto& copy) { return Ended(copy.first); }),
        folders.end());
}

int WaitForExit(pid_t pid, int milliseconds)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, milliseconds, 10)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tmtest
