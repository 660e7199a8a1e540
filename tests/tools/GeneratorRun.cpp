/*
 * Locates the tools folder, then runs a named tool through the shell and turns its wait status
 * into an exit code.
 */
#include "tests/tools/GeneratorRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tmtest {

std::string ToolsDir()
{
    if (const char* tools = std::getenv("TM_TOOLS_DIR"))
        return tools;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "bin").string();
}

int RunGenerator(const std::string& tool, const std::string& arguments)
{
    const std::string command = "'" + ToolsDir() + "/" + tool + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A shell that could not start, or a tool ended by a signal, both give -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tmtest
