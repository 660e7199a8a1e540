#include "tests/support/Process.h"

#include "tests/support/WaitFor.h"

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tmtest {

namespace {

std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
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
    return Spawn({self, "--gtest_filter=" + testFilter, "--gtest_also_run_disabled_tests"}, environment);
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
