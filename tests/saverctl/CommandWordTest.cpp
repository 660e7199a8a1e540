// Anything but exactly one command word (in any letter case) does nothing but print the usage on
// stderr, and the tool always ends with 0.

#include "tests/saverctl/SaverCtlRun.h"

#include "platform/win32/registry/RegistryStore.h"
#include "services/RegistryKey.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the built tool as RunSaverCtl does, with what it writes to stderr.
int RunSaverCtlSaying(const std::vector<std::string>& args, std::string* said)
{
    // Without the build folder there is no tool to run. The -1 returned here then fails the
    // exit-code check.
    const char* build = std::getenv("TM_BUILD_DIR");
    if (!build)
        return -1;
    const tmtest::TempDir dir;
    const std::string errors = dir.file("errors");
    // The shell execs the tool as $0, with the rest of the arguments as "$@". Each argument, even
    // an empty one or one with spaces, reaches the tool unchanged, and stderr goes to the
    // temporary file. Because of exec, the spawned pid is the tool's own pid, which WaitPumping
    // waits on.
    std::vector<std::string> argv
        = {"sh", "-c", "exec \"$0\" \"$@\" 2>\"" + errors + "\"", std::string(build) + "/install/saverctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int code = saverctltest::WaitPumping(tmtest::Spawn(argv));
    // Cleared first, so the comparison only sees this run's stderr.
    said->clear();
    tmtest::ReadFile(errors, said);
    return code;
}

TEST(CommandWords, AnythingButOneWordDoesNothing)
{
    // With no stored registry, the desktop key created below is the only state, and it has no
    // SCRNSAVE.EXE value.
    std::filesystem::remove(platform::RegistryStorePath());
    RegistryKey desktop;
    ASSERT_TRUE(desktop.Create(HKEY_CURRENT_USER, "Control Panel\\Desktop"));
    desktop.Close();
    // The settings file and the screensaver-like window are what DeleteSaved and LaunchClose would
    // touch. The loop checks that both are left alone.
    const std::string settings = tmtest::TestHome() + "/Documents/Brinewave Tidemere/UserSet";
    ASSERT_TRUE(tmtest::WriteFile(settings, "settings"));
    saverctltest::RecordingWindows windows;
    const HWND saver = windows.Make("VZ D3D Window", "Brinewave Tidemere", WS_POPUP | WS_VISIBLE);

    // Cases: no argument, an empty one, padded words, extra arguments, two words, a quoted word, a
    // prefix and a longer word.
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {""},
        {"DefaultSaver "},
        {"deletesaved "},
        {" LaunchClose"},
        {"LaunchClose", "x"},
        {"DeleteSaved", "DefaultSaver"},
        {"\"DeleteSaved\""},
        {"Launch"},
        {"DefaultSaverX"},
    };
    for (const auto& args : commandLines) {
        std::string shown;
        for (const std::string& arg : args)
            shown += "[" + arg + "]";
        SCOPED_TRACE(shown);
        std::string said;
        EXPECT_EQ(RunSaverCtlSaying(args, &said), 0);
        // rfind at position 0 only matches when stderr starts with the usage line.
        EXPECT_EQ(said.rfind("usage: saverctl LaunchClose | DeleteSaved | DefaultSaver\n", 0), 0u) << said;
        RegistryKey key;
        ASSERT_TRUE(key.OpenRead(HKEY_CURRENT_USER, "Control Panel\\Desktop"));
        char value[8];
        EXPECT_FALSE(key.ReadString("SCRNSAVE.EXE", value, sizeof(value), nullptr));
        EXPECT_TRUE(std::filesystem::exists(settings));
        EXPECT_EQ(windows.Count(saver, WM_APP + 15), 0);
    }
    // A command word is no reason for the usage.
    std::string said;
    // A real word in unusual letter case is accepted and prints nothing.
    EXPECT_EQ(RunSaverCtlSaying({"launchCLOSE"}, &said), 0);
    EXPECT_EQ(said, "");
}

} // namespace
