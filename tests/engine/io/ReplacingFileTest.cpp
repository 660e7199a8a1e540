// Replacing a file whole while other writers replace it too: copies of the program on other
// displays that end together, one of them killed during its save.

#include "engine/io/ReplacingFile.h"

#include "platform/win32/HostPath.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {
namespace replacing_file_test {

// The writer another process plays: it starts replacing TM_REPLACED (a Windows-style path) with
// a few bytes, makes the file TM_WRITING to say so, and waits there to be killed.
TEST(ReplacingFileWriter, DISABLED_WriteAndWait)
{
    const char* target = std::getenv("TM_REPLACED");
    const char* writing = std::getenv("TM_WRITING");
    ASSERT_TRUE(target && writing);
    ReplacingFile file(target);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Write("torn", 4));
    ASSERT_TRUE(tmtest::WriteFile(writing, ""));
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

std::string Read(const std::string& path)
{
    std::string bytes;
    tmtest::ReadFile(path, &bytes);
    return bytes;
}

// One writer (the program's shut-down save) writes slowly; another process starts its own save of
// the file meanwhile and is killed in the middle of it; a third writer replaces the file whole in
// between. Each replaces the file with its own bytes only, none removes a temporary that a live
// writer holds, and the killed writer's temporary goes with the next save.
TEST(ReplacingFile, OverlappingWritersReplaceWithTheirOwnBytesAndAKilledOneTearsNothing)
{
    tmtest::TempDir dir;
    const std::string host = dir.file("UserSet");
    const std::string target = platform::WindowsPath(host);
    const auto temporaries = [&] { return tmtest::NamesStartingWith(dir.path(), "UserSet.new"); };
    ASSERT_TRUE(tmtest::WriteFile(host, "old record"));
    // What an older version left when it was killed during its save: no one holds it.
    ASSERT_TRUE(tmtest::WriteFile(host + ".new", "left by an older version"));

    const std::string slowBytes(3000, 's');
    ReplacingFile slow(target.c_str());
    ASSERT_TRUE(slow.IsOpen());
    ASSERT_TRUE(slow.Write(slowBytes.data(), 1000));
    EXPECT_EQ(temporaries().size(), 1u) << "the older version's temporary is cleared";

    const pid_t killed = tmtest::SpawnSelf("ReplacingFileWriter.DISABLED_WriteAndWait",
        {"TM_REPLACED=" + target, "TM_WRITING=" + dir.file("writing")});
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(tmtest::WaitFor([&] { return std::filesystem::exists(dir.file("writing")); }, 30000));
    EXPECT_EQ(temporaries().size(), 2u) << "the other process left the slow writer's temporary alone";
    EXPECT_EQ(Read(host), "old record") << "untouched until a writer commits";

    {
        ReplacingFile quick(target.c_str());
        ASSERT_TRUE(quick.Write("quick", 5));
        ASSERT_TRUE(quick.Commit());
    }
    EXPECT_EQ(Read(host), "quick");
    EXPECT_EQ(temporaries().size(), 2u) << "the live writers' temporaries stay";

    kill(killed, SIGKILL);
    EXPECT_EQ(tmtest::WaitForExit(killed, 30000), -1);
    ASSERT_TRUE(slow.Write(slowBytes.data() + 1000, 2000));
    ASSERT_TRUE(slow.Commit());
    EXPECT_EQ(Read(host), slowBytes) << "whole, and the slow writer's own";
    ASSERT_EQ(temporaries().size(), 1u);
    EXPECT_EQ(Read(dir.file(temporaries()[0])), "torn") << "only the killed writer's is left";

    const std::string left = dir.file(temporaries()[0]);
    ReplacingFile next(target.c_str());
    ASSERT_TRUE(next.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(left)) << "the killed writer's temporary is cleared";
    ASSERT_TRUE(next.Write("next", 4));
    ASSERT_TRUE(next.Commit());
    EXPECT_EQ(Read(host), "next");
    EXPECT_TRUE(temporaries().empty());
}

} // namespace replacing_file_test
} // namespace
