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
#include <vector>
#include <windows.h>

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

TEST(TidemereProgram, AStartThatLeavesAtOnceSaysWhyInOneLine)
{
    const char* build = std::getenv("TM_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string program = std::string(build) + "/install/Tidemere";
    // A screensaver window of another program of this user on this display.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "VZ D3D Window";
    RegisterClassA(&windowClass);

    // Without a display (an empty SDL_VIDEODRIVER leaves SDL its own choice, which falls back to
    // drawing off-screen) the start names the display instead of running unseen.
    const struct Case {
        std::vector<std::string> args;
        bool otherCopy;
        const char* why;
        std::vector<std::string> environment;
    } cases[] = {
        {{"/p"}, false, "/p needs the number of the window to show the preview in", {}},
        {{"/c:4242"}, false, "window 4242 given with /c does not exist", {}},
        {{"/s"}, true, "another copy is already running on this display", {}},
        {{"/t"}, false, "cannot open the display \":699\"",
            {"SDL_VIDEODRIVER=", "DISPLAY=:699", "WAYLAND_DISPLAY"}},
        {{"/s"}, false, "no display to open (DISPLAY is not set)",
            {"SDL_VIDEODRIVER=", "DISPLAY", "WAYLAND_DISPLAY"}},
    };
    const tmtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        HWND other = c.otherCopy ? CreateWindowExA(0, "VZ D3D Window", "Brinewave Tidemere", WS_POPUP, 0, 0,
                         10, 10, nullptr, nullptr, nullptr, nullptr)
                                 : nullptr;
        const std::string errors = dir.file("errors");
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>\"" + errors + "\"", program};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(tmtest::WaitForExit(tmtest::Spawn(argv, c.environment), 30000), 0);
        std::string text;
        ASSERT_TRUE(tmtest::ReadFile(errors, &text));
        EXPECT_EQ(text, std::string("Brinewave Tidemere: ") + c.why + "; leaving\n");
        if (other)
            DestroyWindow(other);
    }
    // The saver's own window class in this process would otherwise be this stand-in's.
    UnregisterClassA("VZ D3D Window", nullptr);
}

} // namespace
