// The program Tidemere as started from a shell: its entry reads the install path, sets up the data
// folder and loads (here: writes) the settings record there before anything else.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

TEST(TidemereProgram, StartsWithItsDataFolderAndSettingsRecord)
{
    const char* build = std::getenv("TM_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string program = std::string(build) + "/install/Tidemere";
    ASSERT_TRUE(std::filesystem::exists(program));
    const std::string data = tmtest::TestHome() + "/Documents/Brinewave Tidemere";
    std::filesystem::remove_all(data);

    const int status = std::system(("'" + program + "' /s").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::filesystem::file_size(data + "/UserSet"), 1576u);
}

} // namespace
