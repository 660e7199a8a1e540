// Built-in modules, the documents folder behind "SHFolder.dll", and program resources.

#include "platform/win32/HostPath.h"
#include "platform/win32/kernel/BuiltinModules.h"
#include "platform/win32/kernel/ModuleResources.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Matches SHGetFolderPathA's parameters so the address from GetProcAddress can be called.
typedef HRESULT(WINAPI* FolderPathFunction)(HWND, int, HANDLE, DWORD, LPSTR);

// Exported by a module registered at run time; the fixed result shows that a call through the
// returned address reached it.
int Answer()
{
    return 42;
}

} // namespace

TEST(Modules, LoadLibraryFindsBuiltInModulesByFileName)
{
    // Each successful LoadLibraryA adds a reference, three in all with the two below;
    // GetModuleHandleA adds none.
    HMODULE shell = LoadLibraryA("SHFolder.dll");
    ASSERT_NE(shell, nullptr);
    // Case, a missing ".dll" and a leading directory make no difference: every spelling yields the
    // one handle.
    EXPECT_EQ(LoadLibraryA("shfolder"), shell);
    EXPECT_EQ(LoadLibraryA("C:\\Windows\\System32\\SHFOLDER.DLL"), shell);
    EXPECT_EQ(GetModuleHandleA("ShFolder.dll"), shell);

    const auto function = reinterpret_cast<FolderPathFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetFolderPathA")));
    ASSERT_NE(function, nullptr);
    char viaModule[MAX_PATH] = {};
    char direct[MAX_PATH] = {};
    EXPECT_EQ(function(nullptr, CSIDL_PERSONAL, nullptr, 0, viaModule), S_OK);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, direct), S_OK);
    EXPECT_STREQ(viaModule, direct);
    EXPECT_EQ(GetProcAddress(shell, "shgetfolderpatha"), nullptr) << "export names are matched exactly";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    // The count goes 3, 2, 1, 0; at zero the module is gone, so the fourth call fails and neither
    // GetProcAddress nor GetModuleHandleA finds it.
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_FALSE(FreeLibrary(shell)) << "loaded three times, freed three times";
    EXPECT_EQ(GetProcAddress(shell, "SHGetFolderPathA"), nullptr);
    EXPECT_EQ(GetModuleHandleA("SHFolder.dll"), nullptr);

    // A name that was not registered fails to load with ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(LoadLibraryA("imm32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // A null name gives the program's own module.
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), platform::ProgramModule());
}

TEST(Modules, OtherPartsOfTheLayerAddModules)
{
    // Loading by "ANSWER" shows that modules added at run time are matched by the same
    // case-insensitive, extension-optional rule.
    platform::RegisterBuiltinModule("Answer.dll", {{"Answer", reinterpret_cast<FARPROC>(&Answer)}});
    HMODULE module = LoadLibraryA("ANSWER");
    ASSERT_NE(module, nullptr);
    FARPROC answer = GetProcAddress(module, "Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    FreeLibrary(module);
}

class DocumentsFolderTest : public ::testing::Test {
protected:
    // Gives each test an empty private HOME with a .config folder and no XDG_CONFIG_HOME, so the
    // lookup reads user-dirs.dirs where the cases write it.
    void SetUp() override
    {
        savedHome = std::getenv("HOME");
        savedConfig = std::getenv("XDG_CONFIG_HOME");
        home = dir.file("home");
        std::filesystem::create_directories(home + "/.config");
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }
    std::string Documents()
    {
        char path[MAX_PATH] = {};
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
        return path;
    }

    tmtest::TempDir dir;
    std::string home;
    std::string savedHome;
    std::string savedConfig;
};

// The cases trace the order. An XDG_DOCUMENTS_DIR entry that is absolute or starts with $HOME and
// names an existing folder wins, with comment lines skipped and a trailing slash dropped.
// Otherwise $HOME/Documents is used if it exists, and $HOME if it does not.
TEST_F(DocumentsFolderTest, FollowsUserDirsThenDocumentsThenHome)
{
    const std::string absolute = dir.file("elsewhere");
    std::filesystem::create_directories(absolute);
    std::filesystem::create_directories(home + "/Docs");
    const struct {
        const char* name;
        std::string userDirs; // empty: no file
        bool haveDocuments;
        std::string expected;
    } cases[] = {
        {"home-relative entry", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", true, home + "/Docs"},
        {"absolute entry", "# comment\nXDG_DOCUMENTS_DIR=\"" + absolute + "/\"\n", true, absolute},
        {"relative entry is ignored", "XDG_DOCUMENTS_DIR=\"Docs\"\n", true, home + "/Documents"},
        {"entry naming a missing folder", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", true, home + "/Documents"},
        {"no file", "", true, home + "/Documents"},
        {"no documents folder at all", "", false, home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so that no case reads the previous case's file.
        std::filesystem::remove(home + "/.config/user-dirs.dirs");
        if (!c.userDirs.empty()) {
            ASSERT_TRUE(tmtest::WriteFile(home + "/.config/user-dirs.dirs", c.userDirs));
        }
        if (c.haveDocuments)
            std::filesystem::create_directories(home + "/Documents");
        else
            std::filesystem::remove(home + "/Documents");
        // The expected host path is passed through WindowsPath to match the form the call returns.
        EXPECT_EQ(Documents(), platform::WindowsPath(c.expected));
    }
}

TEST_F(DocumentsFolderTest, OnlyTheDocumentsFolderIsKnown)
{
    char path[MAX_PATH];
    // A folder id other than CSIDL_PERSONAL is refused.
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x001A, nullptr, 0, path), E_INVALIDARG);
}

TEST(Resources, RegisteredDataIsFoundByTypeAndName)
{
    // sizeof counts the terminating zero, so the reported size includes it and the locked data
    // compares as a C string.
    const char logo[] = "TGA bytes";
    platform::RegisterResource(RT_RCDATA, "Logo.tga", logo, sizeof(logo));
    platform::RegisterResource(MAKEINTRESOURCEA(9), MAKEINTRESOURCEA(113), "acc", 3);

    HMODULE program = GetModuleHandleA(nullptr);
    // Resource names match ignoring case.
    HRSRC found = FindResourceA(program, "LOGO.TGA", RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(program, found), sizeof(logo));
    HGLOBAL loaded = LoadResource(program, found);
    EXPECT_STREQ(static_cast<const char*>(LockResource(loaded)), logo);
    // A null module stands for the program here too.
    EXPECT_NE(FindResourceA(nullptr, "#113", MAKEINTRESOURCEA(9)), nullptr) << "\"#113\" names id 113";

    // An unknown name under a known type and an unknown type give distinct errors.
    EXPECT_EQ(FindResourceA(program, "Language", RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceA(program, "Logo.tga", MAKEINTRESOURCEA(3)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));

    // Unregistering also matches names ignoring case, so the resources registered here are removed
    // again before the test ends.
    EXPECT_TRUE(platform::UnregisterResource(RT_RCDATA, "logo.TGA"));
    EXPECT_TRUE(platform::UnregisterResource(MAKEINTRESOURCEA(9), MAKEINTRESOURCEA(113)));
    EXPECT_EQ(FindResourceA(program, "Logo.tga", RT_RCDATA), nullptr);
}
