// Entry point of every test program. Each program runs with a private home folder, so the
// registry store, the documents folder and the window directory of the platform layer never
// touch the user's own; set TM_KEEP_TEST_HOME=1 to keep it for a look afterwards.

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace tmtest {

namespace {
std::unique_ptr<TempDir> g_home;
std::string g_homePath;
} // namespace

const std::string& TestHome()
{
    return g_homePath;
}

} // namespace tmtest

namespace {

// Applies the "name=value|name=value" list the build gives each test program. A variable the
// caller already set is kept (a test may start this program again with settings of its own),
// unless the item starts with "!".
void ApplyBuildEnvironment()
{
#ifdef TM_TEST_ENVIRONMENT
    const std::string list = TM_TEST_ENVIRONMENT;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        std::string item = list.substr(start, end - start);
        const bool force = !item.empty() && item[0] == '!';
        if (force)
            item.erase(0, 1);
        const size_t equals = item.find('=');
        if (equals != std::string::npos && equals > 0)
            setenv(item.substr(0, equals).c_str(), item.substr(equals + 1).c_str(), force ? 1 : 0);
        start = end + 1;
    }
#endif
}

// What a test's copies of this program (SpawnSelf) made goes when the test ends, also where the
// test killed them.
class CopyFolderSweeper : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { tmtest::RemoveFoldersOfEndedCopies(); }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ApplyBuildEnvironment();

    const bool keep = std::getenv("TM_KEEP_TEST_HOME") != nullptr;
    std::string home;
    if (keep) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tm-home-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return 2;
        home = pattern;
        std::fprintf(stderr, "test home kept at %s\n", home.c_str());
    } else {
        tmtest::g_home = std::make_unique<tmtest::TempDir>();
        home = tmtest::g_home->path();
    }
    tmtest::g_homePath = home;
    std::filesystem::create_directories(home + "/Documents");
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/.local/share");
    std::filesystem::create_directories(home + "/run");
    chmod((home + "/run").c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");

    testing::UnitTest::GetInstance()->listeners().Append(new CopyFolderSweeper);
    const int result = RUN_ALL_TESTS();
    tmtest::g_home.reset();
    return result;
}
