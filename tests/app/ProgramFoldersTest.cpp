// The program's folders at start-up: the install folder from the App Paths value (which also
// becomes the current folder) and the data folder below the documents folder, with the install
// folder standing in when the data folder cannot be had.

#include "app/ProgramFolders.h"
#include "app/ProgramEntry.h"
#include "services/RegistryKey.h"

#include "platform/win32/HostPath.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// How the documents folder is set up: the normal one under home, one with a path too long to use
// at all, or one that exists but is too long to take the data folder's name.
enum class Documents { Present, Unusable, NoRoomForTheName };

// A private home, registry store and documents folder for one case; everything put back after.
class Scene {
public:
    // Points HOME and XDG_CONFIG_HOME at a fresh temporary tree, after saving the originals so the
    // destructor can restore them.
    Scene(bool appPaths, Documents documents)
    {
        // The current folder is saved because reading the install folder can change it.
        m_cwd = fs::current_path();
        Keep("HOME");
        Keep("XDG_CONFIG_HOME");
        const std::string home = m_dir.file("home");
        const std::string config = m_dir.file("config");
        fs::create_directories(home + "/Documents");
        fs::create_directories(config);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        documentsFolder = home + "/Documents";
        if (documents != Documents::Present) {
            // A folder whose path is too long to name at all, or leaves no room for the data folder.
            documentsFolder = DeepFolder(m_dir.file("docs"), documents == Documents::Unusable ? 300 : 245);
            // A user-dirs file redirects the documents folder to the deep path.
            tmtest::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documentsFolder + "\"\n");
        }
        installFolder = m_dir.file("install");
        // A file named as the program, which the App Paths value points at.
        tmtest::WriteFile(installFolder + "/Tidemere", "program");
        if (appPaths) {
            RegistryKey key;
            EXPECT_TRUE(key.Create(
                HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tidemere.scr"));
            // The value is the program's full path in Windows form; the install folder expected
            // later is its parent with a trailing backslash.
            const std::string value = platform::WindowsPath(installFolder + "/Tidemere");
            // The size counts the terminating null.
            RegSetValueExA(key.Key(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>(value.size() + 1));
        }
    }
    ~Scene()
    {
        fs::current_path(m_cwd);
        for (const auto& [name, value] : m_saved) {
            // A variable that was unset is saved as empty and unset again, so a variable that was
            // set but empty is unset too.
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
    }

    std::string documentsFolder;
    std::string installFolder;
    fs::path startFolder() const { return m_cwd; }

private:
    void Keep(const char* name)
    {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name, value ? value : "");
    }
    static std::string DeepFolder(std::string path, size_t atLeast)
    {
        // Grows by 11 characters per step and stops at the first length at or past atLeast, so the
        // result can overshoot it by up to 10.
        while (path.size() < atLeast)
            path += "/dddddddddd";
        fs::create_directories(path);
        return path;
    }

    tmtest::TempDir m_dir;
    fs::path m_cwd;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST(ProgramFolders, InstallFolderFromTheRegistryAndDataFolderBelowTheDocuments)
{
    const struct {
        bool appPaths;
        Documents documents;
    } cases[] = {
        {true, Documents::Present},
        {false, Documents::Present},
        {true, Documents::Unusable},
        {false, Documents::Unusable},
        {true, Documents::NoRoomForTheName},
    };
    // Each case builds its own Scene, restored at the end of the iteration, so no case sees
    // another's registry value, folders or environment.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "App Paths " << c.appPaths << ", documents " << int(c.documents));
        Scene scene(c.appPaths, c.documents);
        RegistryKey key;
        // The install folder is read first, because the data folder falls back to it.
        ReadInstallFolder(&key);
        SetUpDataFolder();

        // The expected install folder ends in a backslash; without an App Paths value it stays
        // empty.
        const std::string install = c.appPaths ? platform::WindowsPath(scene.installFolder) + "\\" : "";
        EXPECT_STREQ(g_InstallFolder.Text(), install.c_str());
        // With App Paths the current folder moves to the install folder; without it, it stays
        // where the test began.
        EXPECT_EQ(fs::current_path(), c.appPaths ? fs::path(scene.installFolder) : scene.startFolder());

        if (c.documents == Documents::Present) {
            const std::string data = platform::WindowsPath(scene.documentsFolder) + "\\Brinewave Tidemere\\";
            EXPECT_STREQ(g_DataFolder.Text(), data.c_str());
            EXPECT_TRUE(fs::is_directory(scene.documentsFolder + "/Brinewave Tidemere"));
        } else {
            // Without App Paths the fallback is empty too. In either case no data folder is
            // created under the unusable documents folder.
            EXPECT_STREQ(g_DataFolder.Text(), install.c_str()) << "the install folder stands in";
            EXPECT_FALSE(fs::exists(scene.documentsFolder + "/Brinewave Tidemere"));
        }
    }
}

// The folder the data is read from is checked once: a usable one passes; otherwise one message
// names the folder, says what is wrong and how to mend it.
TEST(ProgramFolders, AnInstallFolderThatCannotBeUsedIsNamedWithItsMend)
{
    // None means no App Paths value, Install points at the program, Missing at a folder that does
    // not exist, and TooLong has a 260-character component.
    enum class Value { None, Install, Missing, TooLong };
    const struct {
        Value value;
        bool shaderInInstall;
        bool shaderInStart;
        const char* says; // empty: usable
    } cases[] = {
        {Value::Install, true, false, ""},
        {Value::None, false, true, ""},
        {Value::Install, false, true, "The program's data is not there"},
        {Value::Missing, true, true, "does not exist"},
        {Value::TooLong, true, true, "longer than 259 characters"},
        {Value::None, true, false, "none is recorded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "value " << int(c.value) << ", data " << c.shaderInInstall << " " << c.shaderInStart);
        Scene scene(false, Documents::Present);
        // A second temporary folder, made current below, so a Shader folder there is what counts
        // when no value is recorded.
        tmtest::TempDir start;
        if (c.shaderInStart)
            fs::create_directories(start.file("Shader"));
        if (c.shaderInInstall)
            fs::create_directories(scene.installFolder + "/Shader");
        fs::current_path(start.path());
        std::string value;
        if (c.value == Value::Install)
            value = platform::WindowsPath(scene.installFolder + "/Tidemere");
        else if (c.value == Value::Missing)
            value = platform::WindowsPath(scene.installFolder + "/gone/Tidemere");
        else if (c.value == Value::TooLong)
            value = platform::WindowsPath(scene.installFolder) + "\\" + std::string(260, 'l') + "\\Tidemere";
        if (!value.empty()) {
            RegistryKey key;
            EXPECT_TRUE(key.Create(
                HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tidemere.scr"));
            RegSetValueExA(key.Key(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>(value.size() + 1));
        }
        RegistryKey key;
        ReadInstallFolder(&key);
        const std::string problem = InstallFolderProblem();
        // An empty expected text means no problem may be reported.
        if (!*c.says) {
            EXPECT_EQ(problem, "");
            continue;
        }
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        // Every reported problem must carry the same instruction for mending it.
        EXPECT_NE(problem.find("Run tidemere-install INSTALLDIR"), std::string::npos) << problem;
        // The message must name the start folder when nothing is recorded, the raw value when it
        // is too long, and otherwise the folder read from the value.
        const std::string named = c.value == Value::None ? platform::WindowsPath(start.path())
            : c.value == Value::TooLong                  ? value
                                                         : std::string(g_InstallFolder.Text());
        EXPECT_NE(problem.find(named), std::string::npos) << problem;
    }
}

} // namespace
