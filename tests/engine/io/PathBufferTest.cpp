/*
 * Tests PathBuffer, a path string capped at 260 characters that uses Windows separators, along
 * with the free helpers in PathStrings. The queries split a path at the last backslash or colon,
 * and they read the extension only from the file-name part. Extension edits cut at the last dot of
 * the whole text. The folder setters take their answers from the host through the platform layer,
 * and the dialog reports cancellation when no desktop is present.
 */
#include "engine/io/PathBuffer.h"
#include "engine/io/FileKind.h"
#include "engine/io/PathStrings.h"

#include "platform/win32/HostPath.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// GetStem(false) takes the file name up to its dot. GetStem(true) cuts the whole text at its first
// dot, so "C:\\data.old\\file" yields "C:\\data". With no backslash or colon, the folder is ".\\".
// Extensions are read without case, and a dot that belongs only to the folder gives kind 0.
TEST(PathBuffer, QueriesSplitAtBackslashAndColon)
{
    const struct {
        const char* text;
        const char* fileName;
        const char* folder;
        const char* stem;
        const char* wholeStem;
        int kind;
    } cases[] = {
        {"Media\\Sand.kmf", "Sand.kmf", "Media\\", "Sand", "Media\\Sand", 125},
        {"file.txt", "file.txt", ".\\", "file", "file", 21},
        {"C:file.txt", "file.txt", ".\\", "file", "C:file", 21},
        {"C:\\data.old\\file", "file", "C:\\data.old\\", "file", "C:\\data", 0},
        {"a.KMF", "a.KMF", ".\\", "a", "a", 125},
        {"a.3ds", "a.3ds", ".\\", "a", "a", 0},
        {"mask.MSK", "mask.MSK", ".\\", "mask", "mask", 2},
        {"noext", "noext", ".\\", "noext", "noext", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PathBuffer path;
        path.Set(c.text);
        EXPECT_STREQ(path.GetFileName(), c.fileName);
        EXPECT_STREQ(path.GetFolder(), c.folder);
        EXPECT_STREQ(path.GetStem(false), c.stem);
        EXPECT_STREQ(path.GetStem(true), c.wholeStem);
        EXPECT_EQ(path.GetFileKind(), c.kind);
        EXPECT_STREQ(path.Text(), c.text) << "queries leave the text alone";
    }
}

// Because the cut falls at the last dot of the whole text, "a.b\\c" loses "b\\c" and becomes
// "a.kmf". A leading dot in the new extension is not doubled, and a null extension only cuts.
TEST(PathBuffer, ReplaceExtensionCutsAtTheLastDot)
{
    const struct {
        const char* text;
        const char* ext;
        const char* result;
    } cases[] = {
        {"Fish\\KQ2301", "kmf", "Fish\\KQ2301.kmf"},
        {"Fish\\KQ2301.x", "kmf", "Fish\\KQ2301.kmf"},
        {"a.b\\c", "kmf", "a.kmf"},
        {"name.txt", ".rgn", "name.rgn"},
        {"name.txt", nullptr, "name"},
    };
    for (const auto& c : cases) {
        PathBuffer path;
        path.Set(c.text);
        path.ReplaceExtension(c.ext);
        EXPECT_STREQ(path.Text(), c.result) << c.text;
    }
    PathBuffer path;
    // SetWithKind appends the extension that belongs to the kind.
    path.SetWithKind("Language", FileKindPack);
    EXPECT_STREQ(path.Text(), "Language.kmf");
    path.ReplaceExtensionByKind(10); // read-only kind: no extension, only the cut
    EXPECT_STREQ(path.Text(), "Language");
    EXPECT_STREQ(PathBuffer::GetExtensionForKind(51), "3ds");
    // Kinds 80 and 999 have no extension, so the lookup returns null rather than an empty string.
    EXPECT_EQ(PathBuffer::GetExtensionForKind(80), nullptr);
    EXPECT_EQ(PathBuffer::GetExtensionForKind(999), nullptr);
}

// 250 + 10 characters fills the buffer exactly. After that, each operation that would grow the
// text leaves the length at 260: appending is refused outright, and a backslash or an extension is
// simply not added.
TEST(PathBuffer, NeverHoldsMoreThan260Characters)
{
    const std::string long250(250, 'a');
    PathBuffer path;
    path.Set(long250.c_str());
    EXPECT_TRUE(path.Append("0123456789"));
    EXPECT_EQ(path.Length(), 260);
    EXPECT_FALSE(path.Append("x")) << "a string that would pass 260 is refused";
    EXPECT_EQ(path.Length(), 260);
    path.AppendBackslash();
    EXPECT_EQ(path.Length(), 260);
    path.ReplaceExtension("kmf");
    EXPECT_EQ(path.Length(), 260);

    // Set and Format truncate to the cap instead of failing: 300 becomes 260, and 250 + 250
    // becomes 260.
    path.Set(std::string(300, 'b').c_str());
    EXPECT_EQ(path.Length(), 260);
    path.Format("%s%s", long250.c_str(), long250.c_str());
    EXPECT_EQ(path.Length(), 260);
    // A null format leaves the text as it was, while Set(nullptr) empties it.
    path.Format(nullptr);
    EXPECT_EQ(path.Length(), 260);
    path.Set(nullptr);
    EXPECT_TRUE(path.IsEmpty());
    // On an empty buffer, AppendBackslash adds nothing, so an empty path never turns into "\\".
    path.AppendBackslash();
    EXPECT_TRUE(path.IsEmpty());
}

// SetCurrentFolder returns the host's working folder in Windows form with a trailing backslash.
// Exists finds "media/sand.kmf" through the path "Media\\Sand.KMF", so the lookup ignores case,
// and it reports false for a folder.
TEST(PathBuffer, FoldersComeFromTheLayer)
{
    tmtest::TempDir dir;
    ASSERT_TRUE(tmtest::WriteFile(dir.file("media/sand.kmf"), "x"));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    PathBuffer path;
    path.SetCurrentFolder();
    EXPECT_EQ(
        std::string(path.Text()), platform::WindowsPath(std::filesystem::current_path().string()) + "\\");
    path.Set("Media\\Sand.KMF");
    EXPECT_TRUE(path.Exists());
    path.Set("Media");
    EXPECT_FALSE(path.Exists()) << "a folder is no file";
    // The working folder is restored before the home-folder checks, which do not depend on it.
    std::filesystem::current_path(previous);

    // The test programs run with a private home whose Documents folder exists.
    ASSERT_TRUE(path.SetDocumentsFolder("Brinewave Tidemere"));
    const std::string expected
        = platform::WindowsPath(tmtest::TestHome()) + "\\Documents\\Brinewave Tidemere\\";
    EXPECT_EQ(std::string(path.Text()), expected);
    EXPECT_TRUE(std::filesystem::is_directory(tmtest::TestHome() + "/Documents/Brinewave Tidemere"));
    // SetDocumentsFolder creates the named subfolder under Documents. A second call finds it
    // already there and still succeeds, and a null name gives Documents itself.
    EXPECT_TRUE(path.SetDocumentsFolder("Brinewave Tidemere")) << "an existing folder is no failure";
    ASSERT_TRUE(path.SetDocumentsFolder(nullptr));
    EXPECT_EQ(std::string(path.Text()), platform::WindowsPath(tmtest::TestHome()) + "\\Documents\\");
}

// Without a desktop, ChooseFile returns false and keeps the earlier text.
TEST(PathBuffer, DialogsAnswerCancelledWithoutADesktop)
{
    PathBuffer path;
    path.Set("keep.txt");
    EXPECT_FALSE(path.ChooseFile(nullptr, true, nullptr, "txt", nullptr, nullptr));
    EXPECT_STREQ(path.Text(), "keep.txt");
}

// Unlike PathBuffer, these helpers give an empty directory when there is no backslash. Stem and
// RemoveExtension stop at the first dot, so "dir.old\\model" gives "dir" for both.
TEST(PathStrings, SplitModelAndTextureNames)
{
    const struct {
        const char* path;
        const char* stem;
        const char* directory;
        const char* beforeExtension;
        const char* fileName;
    } cases[] = {
        {"Media\\Sand.kmf", "Sand", "Media\\", "Media\\Sand", "Sand.kmf"},
        {"file.x", "file", "", "file", "file.x"},
        {"dir.old\\model", "dir", "dir.old\\", "dir", "model"},
        {"plain", "plain", "", "plain", "plain"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetStem(c.path), c.stem);
        EXPECT_EQ(FindStem(c.path).ToString(), c.stem);
        EXPECT_EQ(GetDirectory(c.path), c.directory);
        EXPECT_EQ(RemoveExtension(c.path), c.beforeExtension);
        EXPECT_EQ(FindFileName(c.path).ToString(), c.fileName);
    }
    const char* text = "fish\\KQ1.x";
    // The range's begin points 5 characters into the caller's text, just past "fish\\".
    EXPECT_EQ(FindFileName(text).begin, text + 5) << "ranges point into the string";
    std::string name = "fish\\KQ1.x";
    EXPECT_TRUE(ReplaceExtension(name, "att"));
    EXPECT_EQ(name, "fish\\KQ1.att");
    EXPECT_EQ(GetStem(nullptr), "");
}

// A home path of 301 characters is longer than the 260 a PathBuffer holds.
TEST(PathBuffer, NoDocumentsFolderMeansNoDataFolder)
{
    // A home folder too long to hand out: the documents folder cannot be found, and nothing may be
    // created relative to the current folder instead.
    tmtest::TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string savedHome = std::getenv("HOME");
    setenv("HOME", ("/" + std::string(300, 'h')).c_str(), 1);
    PathBuffer path;
    const bool found = path.SetDocumentsFolder("Brinewave Tidemere");
    // HOME and the working folder are restored before any check, so a failing expectation cannot
    // leave them changed for later tests.
    setenv("HOME", savedHome.c_str(), 1);
    std::filesystem::current_path(previous);
    EXPECT_FALSE(found);
    EXPECT_TRUE(path.IsEmpty());
    // The temporary working folder stays empty, which shows that no relative Documents folder was
    // made.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
