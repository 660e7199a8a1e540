// packtool as a program: building packs, reading them back through the program's own reader, and
// refusing bad input with one line on stderr, exit code 1 and no output file.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {
namespace packtool_test {

// Outcome of one packtool run. The code is -1 when the process did not exit normally. Both texts
// are whatever the program wrote to its two streams during that run.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

class PacktoolTest : public ::testing::Test {
protected:
    // The folder comes from TM_TOOLS_DIR. A failed ASSERT here ends the test before any Run, so no
    // case runs against a missing program.
    void SetUp() override
    {
        const char* tools = std::getenv("TM_TOOLS_DIR");
        ASSERT_NE(tools, nullptr) << "TM_TOOLS_DIR names the folder of the built tools";
        program = std::string(tools) + "/packtool";
        ASSERT_TRUE(std::filesystem::exists(program));
    }

    // Each argument is wrapped in single quotes so paths with spaces reach the program as one
    // word. Both streams go to the same two files in the temp folder on every call, and the
    // redirection truncates them, so a Result only holds its own run's output.
    Result Run(const std::vector<std::string>& args)
    {
        std::string command = "'" + program + "'";
        for (const std::string& arg : args)
            command += " '" + arg + "'";
        command += " >'" + dir.file("stdout") + "' 2>'" + dir.file("stderr") + "'";
        Result result;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. A run ended by a signal therefore
        // reports -1, which every test treats as failure.
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        tmtest::ReadFile(dir.file("stdout"), &result.out);
        tmtest::ReadFile(dir.file("stderr"), &result.err);
        return result;
    }

    // Stores the bytes under the temp folder and returns the full path. A failed write is only a
    // non-fatal failure, so the path still comes back and the run that uses it fails later.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(tmtest::WriteFile(dir.file(name), bytes));
        return dir.file(name);
    }

    // Returns an empty string when the file cannot be read, after recording a non-fatal failure.
    std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(tmtest::ReadFile(path, &bytes));
        return bytes;
    }

    // Little-endian read with no bounds check, so callers must know the offset plus 4 is inside
    // the string. The last byte is widened before the 24-bit shift so a byte of 0x80 or more does
    // not land in the sign bit of int; for example, bytes C8 00 00 00 give 200.
    static uint32_t U32(const std::string& bytes, size_t at)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

    std::string program;
    tmtest::TempDir dir;
};

// 400 lines of 35 bytes each (8 + 4 digits + 23), so 14000 bytes. The ids repeat every 37 lines,
// which makes the text compress well, so it gets deflated.
std::string Text()
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "GUIText " + std::to_string(1000 + i % 37) + " the reef and the sand\n";
    return text;
}

// The fixed seed gives the same bytes on every call, so repeated builds see identical input.
// Random bytes hardly compress. Each value is cut to its low byte.
std::string Noise(size_t size)
{
    std::mt19937 random(21);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST_F(PacktoolTest, BuildsDeterministicPacksThatReadBack)
{
    // The inputs are compressible text, incompressible noise, an empty file and a 17-byte file
    // whose name mixes letters and digits.
    const std::vector<std::pair<std::string, std::string>> files = {{"GUIText.txt", Text()},
        {"noise.bin", Noise(4000)}, {"Empty.txt", ""}, {"KQ2301.X", "xof 0303txt 0032\n"}};
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(Write("in/" + file.first, file.second));

    // The same inputs are packed twice under different output paths. Equal bytes show that neither
    // the path nor the run leaves a trace in the pack.
    std::vector<std::string> args = {"create", dir.file("Language.kmf")};
    args.insert(args.end(), paths.begin(), paths.end());
    ASSERT_EQ(Run(args).code, 0);
    args[1] = dir.file("out/Language.kmf");
    std::filesystem::create_directories(dir.file("out"));
    ASSERT_EQ(Run(args).code, 0);
    const std::string pack = Read(dir.file("Language.kmf"));
    EXPECT_EQ(pack, Read(dir.file("out/Language.kmf"))) << "the same input gives the same bytes";

    // The directory chunk: present, (4 + 1) x 40 bytes, deflated.
    ASSERT_GT(pack.size(), 9u);
    // Byte 0 is the chunk flag. The U32 at offset 1 is the directory's raw size and the U32 at
    // offset 5 is its stored size, so a stored size below 200 shows the directory was deflated.
    EXPECT_EQ(pack[0], 1);
    EXPECT_EQ(U32(pack, 1), 200u);
    EXPECT_LT(U32(pack, 5), 200u);

    // List prints "name size" per entry in the order the inputs were given.
    const Result list = Run({"list", dir.file("Language.kmf")});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out,
        "GUIText.txt " + std::to_string(Text().size()) + "\nnoise.bin 4000\nEmpty.txt 0\nKQ2301.X 17\n");
    // Every entry is extracted to the same path, so each extract must overwrite the previous one.
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        const std::string out = dir.file("extracted");
        ASSERT_EQ(Run({"extract", dir.file("Language.kmf"), file.first, out}).code, 0);
        EXPECT_EQ(Read(out), file.second);
    }
    ASSERT_EQ(Run({"extract", dir.file("Language.kmf"), "kq2301.x", dir.file("model")}).code, 0)
        << "entries are found without regard to case";
}

TEST_F(PacktoolTest, StoreAndHeaderOptions)
{
    const std::string text = Write("GUIInfo.txt", Text());
    const std::string empty = Write("Nothing.txt", "");
    ASSERT_EQ(Run({"create", dir.file("System.kmf"), "--store", text, empty}).code, 0);
    const std::string pack = Read(dir.file("System.kmf"));
    EXPECT_EQ(U32(pack, 1), U32(pack, 5)) << "--store leaves the directory raw";
    // The directory starts after the 9 header bytes. Records are 40 bytes and the first input's
    // record is the second one, so its flag byte sits at 9 + 40 + 23.
    const size_t records = 9;
    EXPECT_EQ(pack[records + 40 + 23], 0) << "a plain block";
    EXPECT_EQ(pack[records + 80 + 23], 1) << "an empty entry is always a packed chunk";
    EXPECT_EQ(Run({"list", dir.file("System.kmf")}).out,
        "GUIInfo.txt " + std::to_string(Text().size()) + "\nNothing.txt 0\n");

    // A pack built with header Icons is refused under the name a.kmf and accepted as ICONS.kmf.
    // The header is matched against the file stem without regard to case.
    ASSERT_EQ(Run({"create", dir.file("a.kmf"), "--header", "Icons", text}).code, 0);
    const Result wrong = Run({"list", dir.file("a.kmf")});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_NE(wrong.err.find("wrong header"), std::string::npos) << wrong.err;
    std::filesystem::rename(dir.file("a.kmf"), dir.file("ICONS.kmf"));
    EXPECT_EQ(Run({"list", dir.file("ICONS.kmf")}).code, 0);

    ASSERT_EQ(Run({"create", dir.file("b.kmf"), "--header", "", text}).code, 0);
    std::filesystem::rename(dir.file("b.kmf"), dir.file("anything.kmf"));
    EXPECT_EQ(Run({"list", dir.file("anything.kmf")}).code, 0) << "an empty header name matches every file";
}

TEST_F(PacktoolTest, RefusesBadInputCleanly)
{
    const std::string text = Write("a/GUIText.txt", Text());
    // Differs from GUIText.txt only in case and folder, so the two would collide inside one pack.
    const std::string twin = Write("b/guitext.TXT", "other");
    // The stem alone is 23 characters, one past the 22 the refusal message names.
    const std::string longName = Write("ABCDEFGHIJKLMNOPQRSTUVW.txt", "x");
    ASSERT_EQ(Run({"create", dir.file("Good.kmf"), text, Write("Icons.txt", Noise(100))}).code, 0);
    const std::string good = Read(dir.file("Good.kmf"));
    // Damaged copies keep the file name the header asks for. A first DEFLATE byte of 0x07 starts
    // a block of the invalid type 3.
    Write("truncated/Good.kmf", good.substr(0, 30));
    std::string corruptDirectory = good;
    // Offset 9 is the first compressed byte of the directory chunk.
    corruptDirectory[9] = 0x07;
    Write("corrupt-directory/Good.kmf", corruptDirectory);
    std::string corruptEntry = good;
    // The first entry's chunk begins right after the directory's stored bytes and has the same 1 +
    // 4 + 4 byte header. So base + 9 is its first DEFLATE byte, and the ASSERT makes sure that
    // byte really is deflated data.
    const size_t base = 9 + U32(good, 5);
    ASSERT_NE(U32(good, base + 1), U32(good, base + 5)) << "the first entry is deflated";
    corruptEntry[base + 9] = 0x07;
    Write("corrupt-entry/Good.kmf", corruptEntry);
    Write("Renamed.kmf", good);
    // Pre-existing output: a refused create over it must leave "old bytes" untouched.
    Write("Old.kmf", "old bytes");

    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* says;
        std::string output; // must not exist afterwards (or keep its old bytes)
    } cases[] = {
        {"missing input", {"create", dir.file("New.kmf"), dir.file("none.txt")}, "cannot read",
            dir.file("New.kmf")},
        {"names differing in case", {"create", dir.file("New.kmf"), text, twin}, "twice",
            dir.file("New.kmf")},
        {"name too long", {"create", dir.file("New.kmf"), longName}, "22", dir.file("New.kmf")},
        {"header too long", {"create", dir.file("Old.kmf"), "--header", std::string(23, 'h'), text}, "22",
            dir.file("Old.kmf")},
        {"no files", {"create", dir.file("New.kmf")}, "file", dir.file("New.kmf")},
        {"truncated pack", {"list", dir.file("truncated/Good.kmf")}, "truncated", ""},
        {"corrupt directory", {"list", dir.file("corrupt-directory/Good.kmf")}, "corrupt", ""},
        {"wrong header", {"list", dir.file("Renamed.kmf")}, "wrong header", ""},
        {"corrupt entry", {"list", dir.file("corrupt-entry/Good.kmf")}, "GUIText.txt", ""},
        {"missing pack", {"list", dir.file("None.kmf")}, "cannot read", ""},
        {"missing entry", {"extract", dir.file("Good.kmf"), "nothing.txt", dir.file("out.txt")}, "no entry",
            dir.file("out.txt")},
        {"corrupt entry extracted",
            {"extract", dir.file("corrupt-entry/Good.kmf"), "GUIText.txt", dir.file("out.txt")}, "corrupt",
            dir.file("out.txt")},
        {"extract from a truncated pack",
            {"extract", dir.file("truncated/Good.kmf"), "GUIText.txt", dir.file("out.txt")}, "truncated",
            dir.file("out.txt")},
        {"unknown command", {"pack", dir.file("Good.kmf")}, "unknown command", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = Run(c.args);
        EXPECT_EQ(result.code, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // The prefix must sit at position 0, not just appear somewhere.
        EXPECT_EQ(result.err.find("packtool: "), 0u) << result.err;
        // Only the unknown command is allowed more than one line on stderr.
        if (std::string(c.name) != "unknown command") {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
                << "one line: " << result.err;
        }
        EXPECT_TRUE(result.out.empty());
        if (c.output == dir.file("Old.kmf")) {
            EXPECT_EQ(Read(c.output), "old bytes");
        } else if (!c.output.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.output));
        }
    }
    // Only the top level of the temp folder is scanned. A name containing ".new." there means a
    // partial output was left after a refusal.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".new."), std::string::npos) << "left behind: " << entry.path();
}

} // namespace packtool_test
} // namespace
