#include "platform/win32/user/CommandLine.h"

#include <processenv.h>

#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::string g_commandLine;
size_t g_argumentsStart = 0;

// One argument as Windows programs expect to read it back: quoted when it holds blanks (or is
// empty), with backslashes before a quote doubled and the quote escaped.
std::string Quote(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(backslashes * 2 + 1, '\\');
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

} // namespace

namespace platform {

void SetCommandLine(int argc, char** argv)
{
    std::string line;
    // The program path is only ever skipped by its readers. A double quote cannot be part of a
    // Windows path and would end the quoted path early, letting the rest of the path pass for
    // switches, so it is left out.
    std::string program = argc > 0 && argv[0] ? argv[0] : "";
    std::string clean;
    for (char c : program) {
        if (c != '"')
            clean.push_back(c);
    }
    if (clean.find_first_of(" \t") != std::string::npos)
        line = "\"" + clean + "\"";
    else
        line = clean;
    size_t start = line.size();
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        if (i == 1)
            start = line.size();
        line += Quote(argv[i] ? argv[i] : "");
    }
    std::lock_guard<std::mutex> guard(g_lock);
    g_commandLine = line;
    g_argumentsStart = start;
}

char* CommandLineArguments()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_commandLine.data() + g_argumentsStart;
}

} // namespace platform

LPSTR GetCommandLineA()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_commandLine.data();
}
