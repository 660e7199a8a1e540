// What a user's folders may hold in place of the layer's own small files: a FIFO (whose open
// waits for a writer), a link to a device, a folder, a file far too large, a link to nowhere.
// The window directory's entries and the settings store's lock open through the one place that
// refuses them, so nothing waits on them, nothing is read without end and nothing is created or
// written through a link.

#include "platform/win32/registry/RegistryStore.h"
#include "platform/win32/user/WindowDirectory.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace hostile_entries {

namespace fs = std::filesystem;

enum class Kind { Fifo, DeviceLink, Folder, Oversize, DanglingLink };

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Fifo:
        return "FIFO";
    case Kind::DeviceLink:
        return "link to /dev/zero";
    case Kind::Folder:
        return "folder";
    case Kind::Oversize:
        return "oversize";
    case Kind::DanglingLink:
        return "link to nowhere";
    }
    return "?";
}

// Puts the kind of entry at path; target is where a dangling link points.
void Plant(Kind kind, const std::string& path, const std::string& target)
{
    fs::remove_all(path);
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case Kind::DeviceLink:
        fs::create_symlink("/dev/zero", path);
        break;
    case Kind::Folder:
        fs::create_directory(path);
        break;
    case Kind::Oversize: {
        // 3 GB that take no room on the disk.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(3) << 30), 0);
        close(fd);
        break;
    }
    case Kind::DanglingLink:
        fs::create_symlink(target, path);
        break;
    }
}

// Runs call on a thread of its own; false when it had not returned within the time. A call that
// still waits is then let go (letGo opens a FIFO's other end, say), so the test can end.
bool ReturnsInTime(const std::function<void()>& call, const std::function<void()>& letGo)
{
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    const bool inTime = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!inTime)
        letGo();
    runner.join();
    return inTime;
}

// Lets go of whatever waits to open the FIFO at path.
std::function<void()> OpenOtherEnd(const std::string& path)
{
    return [path] {
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    };
}

class HostileEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        storeFolder = fs::path(platform::RegistryStorePath()).parent_path().string();
        fs::create_directories(storeFolder);
        fs::remove(platform::RegistryStorePath());
    }
    void TearDown() override { fs::remove_all(storeFolder + "/registry.lock"); }

    std::string storeFolder;
    tmtest::TempDir outside;
};

TEST_F(HostileEntries, NoneIsWaitedOnReadWhollyOrFollowed)
{
    const std::string directory = platform::user::DirectoryFolder();
    ASSERT_FALSE(directory.empty());
    const std::string entry = directory + "/w-1";
    const std::string lock = storeFolder + "/registry.lock";
    for (Kind kind : {Kind::Fifo, Kind::DeviceLink, Kind::Folder, Kind::Oversize, Kind::DanglingLink}) {
        SCOPED_TRACE(NameOf(kind));
        const std::string target = outside.file(std::string("target-") + NameOf(kind));

        // The single-copy search and every other look for another program's windows.
        Plant(kind, entry, target);
        HWND found = reinterpret_cast<HWND>(1);
        EXPECT_TRUE(ReturnsInTime(
            [&] { found = FindWindowExA(nullptr, nullptr, "Hostile", nullptr); }, OpenOtherEnd(entry)));
        EXPECT_EQ(found, nullptr);
        fs::remove_all(entry);

        // The settings store: a reader goes on without the lock, a writer refuses to write
        // without it and says why; the lock in place stays as it was.
        Plant(kind, lock, target);
        const bool usable = kind == Kind::Oversize;
        LONG read = -1;
        LONG written = -1;
        HKEY key = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ReturnsInTime(
            [&] {
                read = RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
                written = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Hostile", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
            },
            OpenOtherEnd(lock)));
        const std::string said = testing::internal::GetCapturedStderr();
        if (key)
            RegCloseKey(key);
        EXPECT_EQ(read, ERROR_FILE_NOT_FOUND) << "the store holds nothing yet";
        EXPECT_EQ(written, usable ? ERROR_SUCCESS : ERROR_CANTWRITE);
        if (!usable) {
            EXPECT_NE(said.find(lock), std::string::npos) << said;
            EXPECT_NE(said.find("nothing was saved"), std::string::npos) << said;
        }
        EXPECT_EQ(fs::exists(platform::RegistryStorePath()), usable);
        EXPECT_FALSE(fs::exists(target)) << "nothing is created through a link";
        const fs::file_status status = fs::symlink_status(lock);
        EXPECT_EQ(fs::is_symlink(status), kind == Kind::DeviceLink || kind == Kind::DanglingLink);
        EXPECT_EQ(fs::is_fifo(status), kind == Kind::Fifo);
        EXPECT_EQ(fs::is_directory(status), kind == Kind::Folder);
        fs::remove_all(lock);
        fs::remove(platform::RegistryStorePath());
    }
}

// Another process that holds the store's lock and never lets go (stopped, or hung) keeps no one
// waiting for good: a reader reads without it and says so once, and later readers do not wait
// again; a writer gives up, says that nothing was saved and writes nothing.
TEST_F(HostileEntries, AStoreHeldByAnotherProgramIsWaitedOnForAWhileOnly)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(
                  HKEY_CURRENT_USER, "Software\\Held", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
    std::string before;
    ASSERT_TRUE(tmtest::ReadFile(platform::RegistryStorePath(), &before));

    // A second open file of the lock conflicts with the store's own, as another process's would.
    int holder = open((storeFolder + "/registry.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    testing::internal::CaptureStderr();
    LONG reads[3] = {-1, -1, -1};
    LONG written = -1;
    EXPECT_TRUE(ReturnsInTime(
        [&] {
            for (LONG& read : reads) {
                HKEY opened = nullptr;
                read = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Held", 0, KEY_READ, &opened);
                if (opened)
                    RegCloseKey(opened);
            }
            HKEY created = nullptr;
            written = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS,
                nullptr, &created, nullptr);
        },
        [&] {
            close(holder);
            holder = -1;
        }));
    const std::string said = testing::internal::GetCapturedStderr();
    for (LONG read : reads)
        EXPECT_EQ(read, ERROR_SUCCESS);
    EXPECT_EQ(written, ERROR_CANTWRITE);
    const std::string readWithout = "the settings are read without waiting for it";
    const size_t first = said.find(readWithout);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(readWithout, first + 1), std::string::npos) << "said once: " << said;
    EXPECT_NE(said.find("nothing was saved"), std::string::npos) << said;
    std::string after;
    ASSERT_TRUE(tmtest::ReadFile(platform::RegistryStorePath(), &after));
    EXPECT_EQ(after, before);

    // Let go, the store is the writers' again.
    if (holder >= 0)
        close(holder);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace hostile_entries
