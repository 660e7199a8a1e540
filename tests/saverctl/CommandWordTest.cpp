// Anything but exactly one command word (in any letter case) does nothing, and the tool always
// ends with 0.

#include "tests/saverctl/SaverCtlRun.h"

#include "app/RegistryKey.h"
#include "platform/win32/registry/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(CommandWords, AnythingButOneWordDoesNothing)
{
    std::filesystem::remove(platform::RegistryStorePath());
    RegistryKey desktop;
    ASSERT_TRUE(desktop.Create(HKEY_CURRENT_USER, "Control Panel\\Desktop"));
    desktop.Close();
    const std::string settings = tmtest::TestHome() + "/Documents/Brinewave Tidemere/UserSet";
    ASSERT_TRUE(tmtest::WriteFile(settings, "settings"));
    saverctltest::RecordingWindows windows;
    const HWND saver = windows.Make("VZ D3D Window", "Brinewave Tidemere", WS_POPUP | WS_VISIBLE);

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
        EXPECT_EQ(saverctltest::RunSaverCtl(args), 0);
        RegistryKey key;
        ASSERT_TRUE(key.OpenRead(HKEY_CURRENT_USER, "Control Panel\\Desktop"));
        char value[8];
        EXPECT_FALSE(key.ReadString("SCRNSAVE.EXE", value, sizeof(value), nullptr));
        EXPECT_TRUE(std::filesystem::exists(settings));
        EXPECT_EQ(windows.Count(saver, WM_APP + 15), 0);
    }
}

} // namespace
