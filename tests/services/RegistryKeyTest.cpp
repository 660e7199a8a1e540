/*
 * Tests RegistryKey against the registry the platform layer keeps in the file at
 * platform::RegistryStorePath(). SetUp deletes that file before each test, so every test starts
 * with an empty registry and the first OpenRead finds no key. The tests cover an empty object,
 * Create, Close, reading and writing under read-only and full access, ReadString's fallback,
 * cutting and termination, and how much of a subkey Attach keeps.
 */
#include "services/RegistryKey.h"

#include "platform/win32/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {
namespace registry_key_test {

const char* const kAppPath = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tidemere.scr";

class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(platform::RegistryStorePath()); }
};

TEST_F(RegistryKeyTest, OpensReadsWritesAndCloses)
{
    RegistryKey key;
    // A failed OpenRead leaves the object empty: a null handle, a null root and an empty subkey.
    EXPECT_FALSE(key.OpenRead(HKEY_LOCAL_MACHINE, kAppPath));
    EXPECT_EQ(key.Key(), nullptr);
    EXPECT_EQ(key.Root(), nullptr);
    EXPECT_STREQ(key.SubKey(), "");
    EXPECT_FALSE(key.Close()) << "nothing was open";

    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kAppPath));
    EXPECT_EQ(key.Root(), HKEY_LOCAL_MACHINE);
    EXPECT_STREQ(key.SubKey(), kAppPath);
    const char value[] = "\\opt\\tidemere\\Tidemere.scr";
    // The size passed is sizeof(value), which counts the terminating zero, so the stored string
    // comes back whole.
    ASSERT_EQ(
        RegSetValueExA(key.Key(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value)),
        ERROR_SUCCESS);
    EXPECT_TRUE(key.WriteDword("Count", 7));
    EXPECT_TRUE(key.Close());
    EXPECT_EQ(key.Key(), nullptr);

    ASSERT_TRUE(key.OpenRead(HKEY_LOCAL_MACHINE, kAppPath));
    char buffer[MAX_PATH];
    // A null name reads the key's default value; "default" is used only when that value is
    // missing.
    EXPECT_TRUE(key.ReadString(nullptr, buffer, sizeof(buffer), "default"));
    EXPECT_STREQ(buffer, value);
    EXPECT_FALSE(key.WriteDword("Count", 8)) << "opened for reading";
    // OpenAll reopens the same object with write access, and after that WriteDword succeeds.
    ASSERT_TRUE(key.OpenAll(HKEY_LOCAL_MACHINE, kAppPath));
    EXPECT_TRUE(key.WriteDword("Count", 8));
    DWORD count = 0, size = sizeof(count);
    EXPECT_EQ(RegQueryValueExA(key.Key(), "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(count, 8u);
}

TEST_F(RegistryKeyTest, ReadStringFallsBackAndAlwaysTerminates)
{
    RegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Test"));
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    // With an 8-byte buffer the 13-character fallback is cut to 7 characters and a zero. The
    // result is still false because the value is missing.
    EXPECT_FALSE(key.ReadString("missing", buffer, sizeof(buffer), "fallback text"));
    EXPECT_STREQ(buffer, "fallbac") << "the default is cut to fit";
    std::memset(buffer, 'x', sizeof(buffer));
    // A null default zeroes the whole buffer, not just its first byte.
    EXPECT_FALSE(key.ReadString("missing", buffer, sizeof(buffer), nullptr));
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), std::string(sizeof(buffer), '\0'));
    EXPECT_TRUE(key.ReadString("missing", nullptr, 0, nullptr)) << "no buffer: nothing to do";

    // Values stored without their zero: terminated when there is room, refused when not.
    ASSERT_EQ(RegSetValueExA(key.Key(), "short", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
        ERROR_SUCCESS);
    // The 8 bytes of "full" leave no room for a zero in an 8-byte buffer, so ReadString refuses
    // the value and writes the default. "short" has 3 bytes and gets its zero at index 3.
    ASSERT_EQ(RegSetValueExA(key.Key(), "full", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdefgh"), 8),
        ERROR_SUCCESS);
    EXPECT_TRUE(key.ReadString("short", buffer, sizeof(buffer), nullptr));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(key.ReadString("full", buffer, sizeof(buffer), "d"));
    EXPECT_STREQ(buffer, "d");
}

TEST_F(RegistryKeyTest, AttachKeepsAtMost259Characters)
{
    const std::string fits(259, 'k');
    const std::string longer(300, 'k');
    RegistryKey key;
    // A subkey of 259 characters is kept whole, and a 300-character one is cut to those same 259.
    key.Attach(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, fits.c_str());
    EXPECT_EQ(std::string(key.SubKey()), fits);
    key.Attach(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, longer.c_str());
    EXPECT_EQ(std::string(key.SubKey()), fits);
    // With a null first argument nothing is kept: Root() is null and SubKey() is empty, even
    // though a root and a subkey were passed.
    key.Attach(nullptr, HKEY_LOCAL_MACHINE, longer.c_str());
    EXPECT_EQ(key.Root(), nullptr);
    EXPECT_STREQ(key.SubKey(), "");
}

} // namespace registry_key_test
} // namespace
