#include "platform/win32/HostPath.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class HostPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file :
            {"media/sand.kmf", "Fish/KQ1100.kmf", "dup/Abc", "dup/aBC", "exact/File", "exact/file"})
            ASSERT_TRUE(tmtest::WriteFile(dir.file(file), "x"));
        std::filesystem::create_directories(dir.file("Shader"));
    }
    // The Windows form of a path below the temporary folder.
    std::string Windows(const std::string& relative) const
    {
        return platform::WindowsPath(dir.path()) + "\\" + relative;
    }

    tmtest::TempDir dir;
};

TEST_F(HostPathTest, ResolvesEachComponentWithoutRegardToCase)
{
    const struct {
        const char* windows;
        const char* host; // below the temporary folder
    } cases[] = {
        {"Media\\Sand.kmf", "media/sand.kmf"},
        {"MEDIA/SAND.KMF", "media/sand.kmf"},
        {"fish\\kq1100.KMF", "Fish/KQ1100.kmf"},
        {"media\\\\sand.kmf", "media/sand.kmf"}, // repeated separators
        {"Media\\New.txt", "media/New.txt"}, // a file about to be made keeps its name
        {"Missing\\Sand.kmf", "Missing/Sand.kmf"}, // nothing resolves below a missing folder
        {"dup\\ABC", "dup/Abc"}, // several matches: the first in byte order
        {"exact\\file", "exact/file"}, // the exact name wins
        {"exact\\File", "exact/File"},
        {"SHADER\\", "Shader/"}, // a trailing separator stays
        {"media\\..\\FISH\\.\\kq1100.kmf", "media/../Fish/./KQ1100.kmf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(platform::HostPath(Windows(c.windows)), dir.path() + "/" + c.host);
    }
}

TEST_F(HostPathTest, RelativePathsResolveAgainstTheCurrentFolder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(platform::HostPath("Media\\Sand.kmf"), "media/sand.kmf");
    EXPECT_EQ(platform::HostPath(".\\fish"), "./Fish");
    std::filesystem::current_path(previous);
}

TEST(HostPath, EmptyInputAndWindowsForm)
{
    EXPECT_EQ(platform::HostPath(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(platform::HostPath(""), "");
    EXPECT_EQ(platform::HostPath("\\"), "/");
    EXPECT_EQ(platform::WindowsPath("/home/ann/Documents/"), "\\home\\ann\\Documents\\");
}

} // namespace
