// tidemere-install as a program: it records the install folder in the registry store, makes sure
// the desktop key exists and links the screensaver into the Windows folder; bad install folders are
// refused with one line on stderr, exit code 1 and nothing written.

#include "engine/io/PathBuffer.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/registry/RegistryStore.h"
#include "services/RegistryKey.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test starts with no registry store file and no screensaver link, so anything found
// afterwards was written by the run under test.
class TidemereInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tools = std::getenv("TM_TOOLS_DIR");
        // TM_TOOLS_DIR must name the folder holding the built program, otherwise setup fails
        // before any test runs.
        ASSERT_NE(tools, nullptr);
        program = std::string(tools) + "/tidemere-install";
        ASSERT_TRUE(fs::exists(program));
        fs::remove(platform::RegistryStorePath());
        PathBuffer windows;
        ASSERT_TRUE(windows.SetWindowsFolder());
        // The link is expected under this fixed name in the host's view of the Windows folder.
        link = platform::HostPath(windows.Text()) + "Tideme~1.scr";
        fs::remove(link);
    }

    int Run(const std::vector<std::string>& args)
    {
        // The program and each argument are wrapped in single quotes, so a path with spaces
        // reaches the program as one argument.
        std::string command = "'" + program + "'";
        for (const std::string& arg : args)
            command += " '" + arg + "'";
        // Each run's stderr goes to a file in the temporary folder and is read back into err.
        command += " 2>'" + dir.file("stderr") + "'";
        const int status = std::system(command.c_str());
        err.clear();
        tmtest::ReadFile(dir.file("stderr"), &err);
        // Gives the exit code when the program exited normally. If it did not, for example when
        // killed by a signal, it gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // An install folder with a program in it.
    std::string InstallFolder(const std::string& name)
    {
        const std::string folder = dir.file(name);
        tmtest::WriteFile(folder + "/Tidemere", "#!/bin/sh\n");
        return folder;
    }

    // The recorded program path; empty when there is none.
    static std::string AppPath()
    {
        RegistryKey key;
        char value[MAX_PATH] = {};
        // A null value name reads the key's default value. A missing key or an unreadable value
        // both give an empty string.
        if (!key.OpenRead(
                HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tidemere.scr")
            || !key.ReadString(nullptr, value, sizeof(value), ""))
            return std::string();
        return value;
    }

    tmtest::TempDir dir;
    std::string program;
    std::string link;
    std::string err;
};

TEST_F(TidemereInstall, RecordsTheFolderAndLinksTheScreensaver)
{
    // The second run, with another folder, must overwrite both the recorded path and the link.
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        // The folder is made canonical because the expected paths are compared against what the
        // program records.
        const std::string folder = fs::canonical(InstallFolder(name)).string();
        ASSERT_EQ(Run({folder}), 0) << err;
        EXPECT_EQ(AppPath(), platform::WindowsPath(folder + "/Tidemere"));
        EXPECT_EQ(fs::read_symlink(link), fs::path(folder + "/Tidemere")) << "again: brought up to date";
        RegistryKey desktop;
        EXPECT_TRUE(desktop.OpenAll(HKEY_CURRENT_USER, "Control Panel\\Desktop"));
    }
}

TEST_F(TidemereInstall, RefusesFoldersItCannotInstallFrom)
{
    std::string tooLong = dir.file("long");
    // Each step adds 11 characters until the path is at least 255 long.
    while (tooLong.size() < 255)
        tooLong += "/llllllllll";
    tmtest::WriteFile(tooLong + "/Tidemere", "#!/bin/sh\n");
    fs::create_directories(dir.file("empty"));

    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{InstallFolder("my.saver")}, "must not contain \".\""},
        {{dir.file("missing")}, "no such install folder"},
        {{dir.file("empty")}, "no screensaver program"},
        {{tooLong}, "too long"},
        {{}, "usage"},
        {{InstallFolder("a"), InstallFolder("b")}, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EQ(Run(c.args), 1);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
        // A refused run must leave the store and the link as setup left them.
        EXPECT_EQ(AppPath(), "");
        // symlink_status is used so that a dangling link also counts as written.
        EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    }
}

} // namespace
