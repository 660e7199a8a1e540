// Numbered text tables: the line grammar, the typed look-ups and loading from a pack, with the
// malformed inputs a table must refuse without reading past its bytes.

#include "ui/app/TextTable.h"
#include "platform/win32/HostPath.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Copies the string's bytes into a DataBlock of the same length for Parse.
DataBlockPtr Block(const std::string& bytes)
{
    DataBlockPtr block = DataBlock::Allocate(int64_t(bytes.size()));
    std::memcpy(block->data, bytes.data(), bytes.size());
    return block;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

TEST(TextTable, ParsesTheLineGrammar)
{
    struct Case {
        const char* name;
        std::string file;
        int key;
        const char* value; // null: no entry
    };
    // Keys are the first four digits at a line's start; the value follows after blanks and keeps
    // its trailing ones. Trace: "12345 word" is key 1234 with value "5 word", and "100" has too
    // few digits. Lines starting with ";", "/" or a letter give no entry, even with blanks before
    // the ";".
    const Case cases[] = {
        {"LF line ends", "1000 one\n1001 two\n", 1001, "two"},
        {"CR LF line ends", "1000 one\r\n1001 two\r\n", 1001, "two"},
        {"no line end at the end", "1000 one\n1002 last", 1002, "last"},
        {"a word right after the digits", "1234word\n", 1234, "word"},
        {"trailing blanks stay", "1000\t value  \n", 1000, "value  "},
        {"an empty value", "1000\n1001 x\n", 1000, ""},
        {"only four digits count", "12345 word\n", 1234, "5 word"},
        {"the first of two lines wins", "1000 first\n1000 second\n", 1000, "first"},
        {"a comment with digits", "  ;1000 hidden\n1001 x\n", 1000, nullptr},
        {"a slash comment", "/1000 hidden\n", 1000, nullptr},
        {"a line starting with a letter", "x1000 hidden\n1001 y\n", 1000, nullptr},
        {"three digits and the end", "100", 100, nullptr},
        {"empty lines between", "\n\n\r\n1000 a\n\n\n1001 b", 1001, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextTable table;
        table.Parse(Block(c.file));
        const char* found = table.Text(c.key);
        if (c.value) {
            ASSERT_NE(nullptr, found);
            EXPECT_STREQ(c.value, found);
        } else {
            EXPECT_EQ(nullptr, found);
        }
    }
    TextTable empty;
    // Parse answers false when no line gives an entry, and for a null block.
    EXPECT_FALSE(empty.Parse(Block("no numbers here\n;1000 comment\n")));
    EXPECT_EQ(0, empty.Count());
    EXPECT_FALSE(empty.Parse(nullptr));
}

TEST(TextTable, NumbersReadLikeScanfAndLeaveWhatIsMissing)
{
    TextTable table;
    ASSERT_TRUE(table.Parse(Block("9001 10 20 300 400\n9002 5 6\n9050 255 128 0\n9051 7\n9052 text\n"
                                  "9053 -4 256 2147483647\n")));
    // GetRect fills left, top, right and bottom in order from as many numbers as the line has.
    RECT r {1, 2, 3, 4};
    ASSERT_TRUE(table.GetRect(9001, &r));
    EXPECT_EQ(300, r.right);
    RECT partial {1, 2, 3, 4};
    ASSERT_TRUE(table.GetRect(9002, &partial)) << "a present key answers true";
    EXPECT_EQ(5, partial.left);
    EXPECT_EQ(6, partial.top);
    EXPECT_EQ(3, partial.right) << "missing numbers keep their value";
    COLORREF colour = 0;
    // Numbers go red, green, blue into the COLORREF's low, middle and high bytes: 255 128 0 is
    // 0x0080FF.
    ASSERT_TRUE(table.GetColour(9050, &colour));
    EXPECT_EQ(COLORREF(0x0080FF), colour);
    colour = 0x112233;
    ASSERT_TRUE(table.GetColour(9051, &colour));
    EXPECT_EQ(COLORREF(0x112207), colour) << "only the red that was given changes";
    // The rectangle's numbers read as a colour, and numbers no byte holds: each stays in its channel.
    ASSERT_TRUE(table.GetColour(9001, &colour));
    // Trace: 10 is 0x0A red, 20 is 0x14 green, 300 clamps to 0xFF blue and the fourth number is
    // ignored; for 9053, -4 clamps to 0, and 256 and 2147483647 clamp to 0xFF.
    EXPECT_EQ(COLORREF(0xFF140A), colour);
    ASSERT_TRUE(table.GetColour(9053, &colour));
    EXPECT_EQ(COLORREF(0xFFFF00), colour);
    int n = -1;
    // A present key with no number answers true and leaves the int as it was.
    EXPECT_TRUE(table.GetInt(9052, &n));
    EXPECT_EQ(-1, n);
    EXPECT_FALSE(table.GetInt(1234, &n));
}

TEST(TextTable, LoadsAnEntryOfAPackOrALooseFile)
{
    tmtest::TempDir dir;
    std::vector<uint8_t> pack;
    std::string error;
    // One deflated entry with a numbered line and one plain entry without any.
    ASSERT_TRUE(packtool::BuildPack("Language",
        {{"GUIText.txt", Bytes("; texts\n9010 Fish\n"), packtool::EntryForm::Deflated},
            {"GUIHint.txt", Bytes("no numbered lines\n"), packtool::EntryForm::Plain}},
        true, &pack, &error))
        << error;
    const std::string path = dir.file("Language.kmf");
    ASSERT_TRUE(tmtest::WriteFile(path, std::string(pack.begin(), pack.end())));
    // Written as the program's folders are ("\" separators): the pack reader finds the stem by them.
    const std::string packPath = platform::WindowsPath(dir.file("Language"));

    TextTable text;
    // The pack path has no .kmf extension; Load finds Language.kmf from the stem.
    ASSERT_TRUE(text.Load(packPath.c_str(), "Layout\\GUIText.txt", false))
        << "the entry is the name's file part";
    EXPECT_STREQ("Fish", text.Text(9010));
    TextTable hint;
    // An entry that exists but holds no numbered line loads as false.
    EXPECT_FALSE(hint.Load(packPath.c_str(), "GUIHint.txt", false));
    EXPECT_FALSE(hint.Load(packPath.c_str(), "GUIRect.txt", false)) << "a missing entry";
    EXPECT_FALSE(hint.Load(platform::WindowsPath(dir.file("Nothing")).c_str(), "GUIText.txt", false))
        << "a missing pack";

    // Only the first 30 bytes of a valid pack.
    ASSERT_TRUE(tmtest::WriteFile(dir.file("Broken.kmf"), std::string(pack.begin(), pack.begin() + 30)));
    EXPECT_FALSE(hint.Load(platform::WindowsPath(dir.file("Broken")).c_str(), "GUIText.txt", false))
        << "a cut pack";

    const std::string loose = dir.file("Layout.txt");
    ASSERT_TRUE(tmtest::WriteFile(loose, "9008 10 10 500 260\n"));
    TextTable layout;
    // With no pack and true as the last argument, the name is read as a file.
    ASSERT_TRUE(layout.Load(nullptr, loose.c_str(), true));
    EXPECT_STREQ("10 10 500 260", layout.Text(9008));

    // No table is anywhere near this large: refused before it is read, whatever its first lines.
    ASSERT_EQ(truncate(loose.c_str(), off_t(2) << 30), 0) << "2 GB that take no room on the disk";
    EXPECT_FALSE(layout.Load(nullptr, loose.c_str(), true));
    // Growing the file with truncate adds zero bytes after the first line, leaving it at exactly
    // kMaxTableBytes.
    ASSERT_EQ(truncate(loose.c_str(), TextTable::kMaxTableBytes), 0);
    EXPECT_TRUE(layout.Load(nullptr, loose.c_str(), true)) << "the largest table a file may hold";
}

TEST(TextTable, LanguageTableKindsHaveTheirNames)
{
    EXPECT_STREQ("GUIInfo", TextTableName(kTextTableGuiInfo));
    EXPECT_STREQ("GUIHint", TextTableName(kTextTableGuiHint));
    // Kind 3 has no name, and kinds 3 and 99 cannot be loaded.
    EXPECT_EQ(nullptr, TextTableName(3));
    EXPECT_FALSE(LoadLanguageTable(3));
    EXPECT_FALSE(LoadLanguageTable(99));
}
