// The screensaver's switch /s on the shared Xvfb display, with a private home: its window shows the
// aquarium (a picture of many colours, not the loading message, one flat colour or the bare
// display), the picture moves on over time, and Esc ends the program with 0. The two screenshots
// are kept as xwd files in the build's render-out folder for people to look at.

#include "tests/e2e/ScreenPicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tmtest {
namespace {

using Clock = std::chrono::steady_clock;

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

class SceneRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"/home/Documents", "/home/.config", "/run"})
            std::filesystem::create_directories(m_dir.path() + folder);
        chmod(m_dir.file("run").c_str(), 0700);
    }
    void TearDown() override
    {
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts the screensaver from its install folder with a private home.
    void Start(const std::string& switchText)
    {
        const char* install = std::getenv("TM_INSTALL_DIR");
        ASSERT_NE(install, nullptr);
        std::string program = std::string(install) + "/Tidemere";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string item = *e;
            const std::string name = item.substr(0, item.find('='));
            if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR"
                && name != "XDG_DATA_HOME" && name != "SDL_VIDEODRIVER")
                env.push_back(item);
        }
        const std::string home = m_dir.file("home");
        env.push_back("HOME=" + home);
        env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
        env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
        env.push_back("XDG_RUNTIME_DIR=" + m_dir.file("run"));
        env.push_back("TM_NO_MESSAGE_BOX=1");
        std::string argument = switchText;
        std::vector<char*> argv {program.data(), argument.data(), nullptr};
        std::vector<char*> envp;
        for (std::string& item : env)
            envp.push_back(item.data());
        envp.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            if (chdir(install) != 0)
                _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        ASSERT_GT(m_pid, 0);
    }

    unsigned long WaitForWindow(int milliseconds)
    {
        unsigned long window = 0;
        WaitFor(
            [&] {
                std::istringstream ids(Output("xdotool search --name '^Brinewave Tidemere$'"));
                return static_cast<bool>(ids >> window);
            },
            milliseconds);
        return window;
    }

    // The exit code, or -1 when the program did not end in time or was killed.
    int WaitForExit(int milliseconds)
    {
        int status = 0;
        if (!WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, milliseconds))
            return -1;
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static void Keep(const std::string& xwd, const std::string& name)
    {
        const char* build = std::getenv("TM_BUILD_DIR");
        if (build)
            WriteFile(std::string(build) + "/render-out/" + name + ".xwd", xwd);
    }

    TempDir m_dir;
    pid_t m_pid = 0;
};

TEST_F(SceneRun, TheSaverSwitchShowsTheMovingAquariumAndEscEndsItWith0)
{
    Start("/s");
    const unsigned long window = WaitForWindow(20000);
    ASSERT_NE(window, 0u) << "no window titled \"Brinewave Tidemere\"";

    ScreenPicture first;
    std::string firstFile;
    ASSERT_TRUE(
        WaitFor([&] { return CaptureWindow(window, &first, &firstFile) && ShowsTheScene(first); }, 30000))
        << "the window never showed the aquarium";
    Keep(firstFile, "e2e-scene-first");

    // The camera tours, the caustics and the waves run: a while later the picture differs.
    ScreenPicture later;
    std::string laterFile;
    const bool moved = WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return CaptureWindow(window, &later, &laterFile) && ShowsTheScene(later)
                && MeanDifference(first, later) > 1.0;
        },
        20000);
    Keep(laterFile, "e2e-scene-later");
    EXPECT_TRUE(moved) << "mean difference " << MeanDifference(first, later);

    Output("xdotool windowfocus --sync " + std::to_string(window) + " key --clearmodifiers Escape");
    EXPECT_EQ(WaitForExit(20000), 0);
}

} // namespace
} // namespace tmtest
