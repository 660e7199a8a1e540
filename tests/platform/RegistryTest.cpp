// The registry calls over the per-user store file.

#include "platform/win32/registry/RegistryStore.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test starts with no store file, and handles opened through Create and Open are recorded so
// that TearDown closes them.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = platform::RegistryStorePath();
        std::filesystem::remove(store);
    }
    void TearDown() override
    {
        for (HKEY key : open)
            RegCloseKey(key);
    }

    HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, disposition),
            ERROR_SUCCESS);
        open.push_back(key);
        return key;
    }
    // Records the handle only on success, since a failed open gives nothing to close.
    LONG Open(HKEY root, const char* path, REGSAM access, HKEY* key)
    {
        const LONG status = RegOpenKeyExA(root, path, 0, access, key);
        if (status == ERROR_SUCCESS)
            open.push_back(*key);
        return status;
    }
    // The size passed counts the terminating zero, so a query returns it as part of the value.
    static LONG SetString(HKEY key, const char* name, const std::string& text)
    {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>(text.size() + 1));
    }
    // Returns exactly the stored bytes, so a string set through SetString comes back with its
    // zero; "<failed>" marks an error.
    static std::string QueryString(HKEY key, const char* name)
    {
        char buffer[MAX_PATH] = {};
        DWORD size = sizeof(buffer);
        DWORD type = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size)
            != ERROR_SUCCESS)
            return "<failed>";
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        return std::string(buffer, size);
    }

    std::string store;
    std::vector<HKEY> open;
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheStoreFile)
{
    DWORD disposition = 0;
    // The key is new here. It is later reopened through a second handle in another case, so key
    // and value names must match ignoring case, and both "" and a null name must reach the default
    // value.
    HKEY key = Create(HKEY_LOCAL_MACHINE,
        "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tidemere.scr", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // Backslashes, quotes, a newline, a tab and non-ASCII bytes must pass through the file's
    // quoting unchanged.
    const std::string tricky = "\\opt\\\"Tide\"\nmere\t\xE6\xB0\xB4.scr";
    ASSERT_EQ(SetString(key, nullptr, tricky), ERROR_SUCCESS);
    const DWORD number = 0xDEADBEEF;
    ASSERT_EQ(
        RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    const BYTE raw[3] = {1, 0, 0xFF};
    ASSERT_EQ(RegSetValueExA(key, "Raw", 0, REG_SZ, raw, 3), ERROR_SUCCESS);

    HKEY again = nullptr; // another handle, another spelling
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE,
                  "SOFTWARE\\microsoft\\Windows\\CurrentVersion\\App Paths\\TIDEMERE.SCR", KEY_READ, &again),
        ERROR_SUCCESS);
    EXPECT_EQ(QueryString(again, ""), tricky + '\0');
    EXPECT_EQ(QueryString(again, nullptr), tricky + '\0');
    DWORD value = 0, size = sizeof(value), type = 0;
    EXPECT_EQ(RegQueryValueExA(again, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, number);
    EXPECT_EQ(QueryString(again, "Raw"), std::string("\x01\x00\xFF", 3)) << "stored exactly, no zero added";

    std::string text;
    // The file is text: a bracketed section per key in the spelling it was created with, a DWORD
    // as lowercase hex, and the REG_SZ without a zero as hex(1) bytes.
    ASSERT_TRUE(tmtest::ReadFile(store, &text));
    EXPECT_NE(
        text.find(
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tidemere.scr]\n"),
        std::string::npos);
    EXPECT_NE(text.find("\"Count\"=dword:deadbeef\n"), std::string::npos);
    EXPECT_NE(text.find("\"Raw\"=hex(1):01,00,ff\n"), std::string::npos);
    // The store's folder holds only the store and its lock, so the writes left no temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(store).parent_path()))
        EXPECT_TRUE(entry.path().filename() == "registry" || entry.path().filename() == "registry.lock")
            << entry.path();
}

TEST_F(RegistryTest, SizesMissingKeysAndAccess)
{
    // "saver.scr" is 9 characters; with the zero from SetString its size is 10.
    HKEY key = Create(HKEY_CURRENT_USER, "Control Panel\\Desktop");
    ASSERT_EQ(SetString(key, "SCRNSAVE.EXE", "saver.scr"), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "scrnsave.exe", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    char small[4];
    size = sizeof(small);
    // A buffer that is too small gives ERROR_MORE_DATA and still reports the 10 bytes needed.
    EXPECT_EQ(RegQueryValueExA(key, "SCRNSAVE.EXE", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    HKEY missing = nullptr;
    // A missing key fails and leaves the handle null.
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Control Panel\\Nothing", KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);

    HKEY readOnly = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Control Panel\\Desktop", KEY_READ, &readOnly), ERROR_SUCCESS);
    // A KEY_READ handle refuses writes even to an existing value.
    EXPECT_EQ(SetString(readOnly, "SCRNSAVE.EXE", "other.scr"), ERROR_ACCESS_DENIED);

    DWORD disposition = 0;
    // Creating an existing key in another case opens it, and creating a nested path also made the
    // keys along it.
    Create(HKEY_CURRENT_USER, "control panel\\DESKTOP", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    HKEY parent = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Control Panel", KEY_READ, &parent), ERROR_SUCCESS)
        << "keys on the way exist";

    HKEY closed = Create(HKEY_CURRENT_USER, "Closed");
    // Taken off the list because it is closed here; closing it again or writing through it gives
    // ERROR_INVALID_HANDLE.
    open.pop_back();
    EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetString(closed, "x", "y"), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, SeesWhatAnotherProcessWrote)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Control Panel\\Desktop");
    // The file is replaced after the key was opened, and the query sees the new content, so the
    // handle does not hold on to what was read at open. In the file, a doubled backslash stands
    // for one.
    ASSERT_TRUE(tmtest::WriteFile(store,
        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
        "\"SCRNSAVE.EXE\"=sz:\"\\\\home\\\\Tideme~1.scr\"\n"));
    EXPECT_EQ(QueryString(key, "SCRNSAVE.EXE"), std::string("\\home\\Tideme~1.scr") + '\0');
}

TEST_F(RegistryTest, AStoreItCannotUnderstandIsLeftAlone)
{
    // The second line is neither a section nor a value, so the whole file is rejected.
    const std::string garbage = "[HKEY_CURRENT_USER\\A]\nthis is no value line\n";
    ASSERT_TRUE(tmtest::WriteFile(store, garbage));
    HKEY key = nullptr;
    // Opening and creating both fail with ERROR_BADDB, and the file keeps its bytes.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_BADDB);
    std::string text;
    ASSERT_TRUE(tmtest::ReadFile(store, &text));
    EXPECT_EQ(text, garbage);
}

// A store that is a FIFO or a device is not waited on or read without end, nor one larger than a
// store can sensibly be; each is refused and left as it is.
TEST_F(RegistryTest, AStoreThatIsNoPlainFileIsRefusedAtOnce)
{
    // 2 << 20 is 2,097,152 bytes, more than the layer accepts as a store.
    const std::string big(2 << 20, ';');
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    // Each kind replaces the one before, and both calls must fail with ERROR_CANTREAD.
    for (const std::string kind : {"fifo", "zero", "big"}) {
        std::filesystem::remove(store);
        if (kind == "fifo")
            ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
        else if (kind == "zero")
            std::filesystem::create_symlink("/dev/zero", store);
        else
            ASSERT_TRUE(tmtest::WriteFile(store, big));
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_CANTREAD) << kind;
        EXPECT_EQ(
            RegCreateKeyExA(HKEY_CURRENT_USER, "B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_CANTREAD)
            << kind;
    }
    // The big file, the last kind tried, was not rewritten.
    std::string text;
    ASSERT_TRUE(tmtest::ReadFile(store, &text));
    EXPECT_EQ(text, big);
    std::filesystem::remove(store);
}

// The store is written to a new file renamed over it. Whatever already has that file's name, a
// link to a file elsewhere say, is replaced, never written through.
TEST_F(RegistryTest, AWriteNeverFollowsALinkAtItsTemporaryName)
{
    tmtest::TempDir outside;
    ASSERT_TRUE(tmtest::WriteFile(outside.file("precious"), "keep me"));
    // The temporary's name is the store path, ".new." and the process id, so the planted link sits
    // exactly where the writer makes its file.
    const std::string temporary = store + ".new." + std::to_string(getpid());
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    std::filesystem::create_symlink(outside.file("precious"), temporary);

    ASSERT_EQ(SetString(Create(HKEY_CURRENT_USER, "Software\\Planted"), "v", "written"), ERROR_SUCCESS);
    std::string text;
    ASSERT_TRUE(tmtest::ReadFile(outside.file("precious"), &text));
    EXPECT_EQ(text, "keep me");
    // Had the write followed the link, the outside file would change and a link would become the
    // store; instead the link is gone and the store holds the value.
    EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(store)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Planted", KEY_READ, &key), ERROR_SUCCESS);
    // 8 bytes: "written" plus the zero SetString stored.
    EXPECT_EQ(QueryString(key, "v"), std::string("written", 8));
}

TEST_F(RegistryTest, AWriterRemovesTheTemporariesOfWritersThatWereKilled)
{
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    // Names of the form ".new." plus a process number stand for files left by killed writers, and
    // the next write deletes them.
    const std::string left[] = {store + ".new.1", store + ".new.4194303"};
    for (const std::string& file : left)
        ASSERT_TRUE(tmtest::WriteFile(file, "half a store"));
    // A name that only starts with ".new", without the ".new." form, is not a writer's temporary
    // and must survive.
    ASSERT_TRUE(tmtest::WriteFile(store + ".newer", "not ours"));

    ASSERT_EQ(SetString(Create(HKEY_CURRENT_USER, "Software\\Swept"), "v", "x"), ERROR_SUCCESS);
    for (const std::string& file : left)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(store + ".newer"));
    std::filesystem::remove(store + ".newer");
}

} // namespace
