#pragma once
// Running an install-folder generator the build made, as the build runs it.

#include <string>

namespace tmtest {

// The folder of the install-folder tools: TM_TOOLS_DIR, or else bin/ of the build folder that
// holds this test program (build/tests/tests_tools).
std::string ToolsDir();

// Runs the tool of that name from ToolsDir() with the given argument text, its output dropped;
// its exit code (-1 when it did not exit).
int RunGenerator(const std::string& tool, const std::string& arguments);

} // namespace tmtest
