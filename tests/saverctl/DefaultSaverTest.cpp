// "DefaultSaver": the screensaver in the Windows folder becomes the user's screensaver, and the
// running programs hear that a setting changed; without the desktop key nothing happens at all.

#include "tests/saverctl/SaverCtlRun.h"

#include "engine/io/PathBuffer.h"
#include "platform/win32/registry/RegistryStore.h"
#include "services/RegistryKey.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using saverctltest::RecordingWindows;
using saverctltest::RunSaverCtl;

namespace {

// The value as stored, with its type and exact bytes; empty when there is none.
std::string StoredScreensaver(DWORD* type)
{
    RegistryKey key;
    if (!key.OpenRead(HKEY_CURRENT_USER, "Control Panel\\Desktop"))
        return std::string();
    char data[512] = {};
    DWORD size = sizeof(data);
    if (RegQueryValueExA(key.Key(), "SCRNSAVE.EXE", nullptr, type, reinterpret_cast<BYTE*>(data), &size)
        != ERROR_SUCCESS)
        return std::string();
    return std::string(data, size);
}

TEST(DefaultSaver, WritesTheScreensaverAndTellsTheRunningPrograms)
{
    std::filesystem::remove(platform::RegistryStorePath());
    RecordingWindows windows;
    const HWND listener = windows.Make("Decoy", "Some program", WS_POPUP);

    // No desktop key to open: nothing is written and nobody is told.
    EXPECT_EQ(RunSaverCtl({"DefaultSaver"}), 0);
    DWORD type = 0;
    EXPECT_EQ(StoredScreensaver(&type), "");

    RegistryKey desktop;
    ASSERT_TRUE(desktop.Create(HKEY_CURRENT_USER, "Control Panel\\Desktop"));
    desktop.Close();
    EXPECT_EQ(RunSaverCtl({"defaultSAVER"}), 0);

    PathBuffer expected;
    ASSERT_TRUE(expected.SetWindowsFolder());
    ASSERT_TRUE(expected.Append("Tideme~1.scr"));
    EXPECT_EQ(StoredScreensaver(&type), std::string(expected.Text()) + '\0') << "a string with its zero";
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(tmtest::PumpUntil([&] { return windows.Count(listener, WM_WININICHANGE) > 0; }, 5000));
    EXPECT_EQ(windows.Count(listener, WM_WININICHANGE), 1) << "the first run told nobody";
}

TEST(DefaultSaver, WindowsFolderEndsInOneBackslash)
{
    PathBuffer folder;
    ASSERT_TRUE(folder.SetWindowsFolder());
    EXPECT_TRUE(EndsWithBackslash(folder.Text()));
    EXPECT_NE(std::string(folder.Text()).find("\\tidemere\\windows\\"), std::string::npos) << folder.Text();
    EXPECT_EQ(std::string(folder.Text()).find("\\\\"), std::string::npos);

    // A Windows folder too long for a path: none at all, rather than a cut one.
    const std::string saved = std::getenv("XDG_DATA_HOME");
    tmtest::TempDir dir;
    std::string deep = dir.path();
    while (deep.size() < 300)
        deep += "/wwwwwwwwww";
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    folder.Set("old");
    EXPECT_FALSE(folder.SetWindowsFolder());
    EXPECT_STREQ(folder.Text(), "");
    setenv("XDG_DATA_HOME", saved.c_str(), 1);

    const struct {
        const char* text;
        bool ends;
    } cases[] = {{"a\\", true}, {"\\", true}, {"a", false}, {"a\\b", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases)
        EXPECT_EQ(EndsWithBackslash(c.text), c.ends) << (c.text ? c.text : "(null)");
}

} // namespace
