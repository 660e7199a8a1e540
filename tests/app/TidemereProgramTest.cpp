// The program Tidemere as started from a shell: its entry reads the install path, sets up the data
// folder and loads (here: writes) the settings record there before anything else.

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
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

    // The program runs until its window closes; a termination request closes it as the user would.
    // Without an install record it reads its data from the folder it starts in.
    const pid_t pid = tmtest::Spawn({program, "/s"}, {}, std::string(build) + "/install");
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    tmtest::WaitFor(
        [&] {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            return ended || std::filesystem::exists(data + "/UserSet");
        },
        30000);
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::filesystem::file_size(data + "/UserSet"), 1576u);
}

} // namespace
