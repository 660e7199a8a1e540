// The C runtime file calls, the folder calls and the directory search over Windows-style paths.

#include "platform/win32/HostPath.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Each test gets a fresh temporary folder holding media/sand.kmf with the ten bytes "sand bytes",
// and builds Windows-style paths into it through Windows().
class FileCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmtest::WriteFile(dir.file("media/sand.kmf"), "sand bytes"));
        // The current folder is saved because CurrentFolderUsesBackslashes changes it through
        // SetCurrentDirectoryA; TearDown puts it back so later tests resolve relative paths
        // against the same folder.
        previous = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    // Joins the backslashed form of the temporary folder and the relative part with a backslash;
    // the relative part keeps the case and separators each test gives, which is what the lookups
    // below exercise.
    std::string Windows(const std::string& relative) const
    {
        return platform::WindowsPath(dir.path()) + "\\" + relative;
    }

    tmtest::TempDir dir;
    std::filesystem::path previous;
};

TEST_F(FileCallsTest, LowLevelCallsReadWriteAndSeek)
{
    // The mask is fixed at 022 only around the open, so the expected 0644 (0666 with group and
    // other write cleared) does not depend on the runner's own mask.
    const mode_t previousMask = umask(022);
    // "Write-only" permission must still give a file the next run can read.
    const int fd
        = _open(Windows("MEDIA\\Out.bin").c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IWRITE);
    umask(previousMask);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_write(fd, "0123456789", 10), 10);
    EXPECT_EQ(_tell(fd), 10);
    EXPECT_EQ(_close(fd), 0);
    struct stat info;
    // "MEDIA" matched the existing lower-case folder, while "Out.bin" matched nothing and so keeps
    // the case it was given.
    ASSERT_EQ(stat(dir.file("media/Out.bin").c_str(), &info), 0) << "created in the existing folder";
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Different case in both components must still reach the file just written.
    const int in = _open(Windows("media\\OUT.BIN").c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(in, 0);
    // SEEK_END gives the size, 10; from offset 6 only four bytes remain, so a read of 8 returns 4
    // ("6789") and the next read returns 0 at end of file.
    EXPECT_EQ(_lseek(in, 0, SEEK_END), 10);
    EXPECT_EQ(_lseek(in, 6, SEEK_SET), 6);
    char buffer[8] = {};
    EXPECT_EQ(_read(in, buffer, 8), 4) << "a short read reports its count";
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(_read(in, buffer, 8), 0);
    // 7 is none of SEEK_SET, SEEK_CUR or SEEK_END, so the seek fails with -1.
    EXPECT_EQ(_lseek(in, 0, 7), -1);
    _close(in);

    // errno is cleared first, so the ENOENT check can pass only if the failing open set it.
    errno = 0;
    EXPECT_EQ(_open(Windows("media\\none.bin").c_str(), _O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_open(Windows("Media").c_str(), _O_RDONLY), -1) << "a folder is no file";
}

// A lock belongs to its descriptor: it keeps the locks of every other one out, this process's
// too, until it is let go or its descriptor is closed; closing another descriptor of the file
// takes nothing away from it.
TEST_F(FileCallsTest, ALockKeepsOtherDescriptorsOutUntilItGoes)
{
    const std::string path = Windows("media\\sand.kmf");
    const int first = _open(path.c_str(), _O_RDWR | _O_BINARY);
    const int second = _open(path.c_str(), _O_RDWR | _O_BINARY);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // _locking starts at the descriptor's current position, here 0, so this locks byte 0 for
    // first.
    EXPECT_EQ(_locking(first, _LK_NBLCK, 1), 0);
    errno = 0;
    EXPECT_EQ(_locking(second, _LK_NBLCK, 1), -1) << "it fails at once";
    EXPECT_EQ(errno, EACCES);
    // Moving second to offset 1 makes its lock cover bytes 1 to 4, which do not overlap first's
    // byte 0; the call leaves the position at 1.
    EXPECT_EQ(_lseek(second, 1, SEEK_SET), 1);
    EXPECT_EQ(_locking(second, _LK_NBLCK, 4), 0) << "the bytes after the locked one are free";
    EXPECT_EQ(_tell(second), 1);
    // A third descriptor is opened and closed at once; with plain POSIX record locks that close
    // would drop every lock the process holds on the file, so second must still be refused below.
    _close(_open(path.c_str(), _O_RDONLY | _O_BINARY));
    EXPECT_EQ(_lseek(second, 0, SEEK_SET), 0);
    EXPECT_EQ(_locking(second, _LK_NBLCK, 1), -1);
    // Once first lets byte 0 go, second can take it, and first is now the one refused.
    EXPECT_EQ(_locking(first, _LK_UNLCK, 1), 0);
    EXPECT_EQ(_locking(second, _LK_NBLCK, 1), 0);
    EXPECT_EQ(_locking(first, _LK_NBLCK, 1), -1);
    // Closing second drops its locks on bytes 0 to 4, so first can lock byte 0 again.
    _close(second);
    EXPECT_EQ(_locking(first, _LK_NBLCK, 1), 0);
    _close(first);
}

TEST_F(FileCallsTest, FopenTakesWindowsPaths)
{
    FILE* file = fopen(Windows("Media\\SAND.kmf").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char text[16] = {};
    // Sixteen bytes are asked for, but the whole file is ten.
    EXPECT_EQ(std::fread(text, 1, sizeof(text), file), 10u);
    std::fclose(file);
    // "media" names the folder, which fopen must refuse.
    EXPECT_EQ(fopen(Windows("media").c_str(), "rb"), nullptr);

    // The text mode "wt" is accepted, and the file is made inside the existing lower-case folder.
    FILE* created = fopen(Windows("MEDIA\\list.txt").c_str(), "wt");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    EXPECT_TRUE(std::filesystem::exists(dir.file("media/list.txt")));
}

// A host folder may hold what a Windows folder cannot: a FIFO (whose open waits for a writer), a
// device (/dev/zero never ends). Every file call refuses them at once, whichever way it opens,
// and writes nothing into them; a link to a regular file still opens.
TEST_F(FileCallsTest, OnlyRegularFilesOpenAndNothingWaits)
{
    // Four special entries are planted, and a link to the regular sand.kmf checks that refusing
    // them does not refuse links as such.
    ASSERT_EQ(mkfifo(dir.file("media/fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir.file("media/fifo"), dir.file("media/to-fifo"));
    std::filesystem::create_symlink("/dev/zero", dir.file("media/zero"));
    std::filesystem::create_symlink("/dev/null", dir.file("media/null"));
    std::filesystem::create_symlink(dir.file("media/sand.kmf"), dir.file("media/to-sand"));

    // The empty name makes the path end in "media\\", the folder itself, which must be refused
    // like the special entries.
    for (const char* name : {"fifo", "to-fifo", "zero", "null", ""}) {
        const std::string path = Windows(std::string("media\\") + name);
        // The flag sets cover reading, creating with truncation, reading and writing, and
        // appending; the mode argument is passed so the creating form is complete.
        for (int flags : {_O_RDONLY, _O_WRONLY | _O_CREAT | _O_TRUNC, _O_RDWR, _O_WRONLY | _O_APPEND}) {
            errno = 0;
            EXPECT_EQ(_open(path.c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE), -1)
                << name << " " << flags;
            // Besides returning -1, each refusal must set errno so a caller can tell why.
            EXPECT_NE(errno, 0);
        }
        for (const char* mode : {"rb", "r", "wb", "ab", "r+b", "w+"})
            EXPECT_EQ(fopen(path.c_str(), mode), nullptr) << name << " " << mode;
    }

    const int linked = _open(Windows("media\\to-sand").c_str(), _O_RDONLY | _O_BINARY);
    EXPECT_GE(linked, 0) << "a link to a file opens";
    _close(linked);
    // The file behind to-sand still holds its original ten bytes.
    std::string text;
    EXPECT_TRUE(tmtest::ReadFile(dir.file("media/sand.kmf"), &text));
    EXPECT_EQ(text, "sand bytes");
}

TEST_F(FileCallsTest, FopenWithXMakesANewFileOnly)
{
    FILE* fresh = fopen(Windows("media\\new.txt").c_str(), "wx");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(std::fputs("new", fresh), 1);
    std::fclose(fresh);
    // The first "wx" made the file, so a second on the same name fails with EEXIST.
    EXPECT_EQ(fopen(Windows("media\\new.txt").c_str(), "wx"), nullptr) << "it exists now";
    EXPECT_EQ(errno, EEXIST);

    // Not through a link either, dangling or not: what it points at stays as it was.
    std::filesystem::create_symlink(dir.file("media/sand.kmf"), dir.file("media/link.txt"));
    std::filesystem::create_symlink(dir.file("media/gone.txt"), dir.file("media/dangling.txt"));
    // link.txt points at an existing file and dangling.txt at a missing one; a create through the
    // dangling link would have made gone.txt, which the next check rules out.
    EXPECT_EQ(fopen(Windows("media\\link.txt").c_str(), "wbx"), nullptr);
    EXPECT_EQ(fopen(Windows("media\\dangling.txt").c_str(), "wx"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("media/gone.txt")));
    std::string text;
    EXPECT_TRUE(tmtest::ReadFile(dir.file("media/sand.kmf"), &text));
    EXPECT_EQ(text, "sand bytes");
}

TEST_F(FileCallsTest, CurrentFolderUsesBackslashes)
{
    // The folder is set in upper case, yet the current folder is reported as the canonical host
    // path, in backslash form with the real lower-case name.
    ASSERT_TRUE(SetCurrentDirectoryA(Windows("MEDIA").c_str()));
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    const std::string expected
        = platform::WindowsPath(std::filesystem::canonical(dir.file("media")).string());
    EXPECT_EQ(std::string(buffer, length), expected);
    // A 3-byte buffer is too small, so the call returns the size needed including the terminating
    // zero, expected.size() + 1.
    EXPECT_EQ(GetCurrentDirectoryA(3, buffer), expected.size() + 1) << "too small: the size needed";

    // A missing folder reports ERROR_FILE_NOT_FOUND here, not ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(SetCurrentDirectoryA(Windows("nowhere").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileCallsTest, FolderCallsAndTheirErrorCodes)
{
    EXPECT_TRUE(CreateDirectoryA(Windows("Data").c_str(), nullptr));
    // "DATA" names the folder just made as "Data", so the create collides without regard to case.
    EXPECT_FALSE(CreateDirectoryA(Windows("DATA").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA(Windows("none\\Data").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // Each case gives a path, the attributes expected and, for a failure, the error code; an error
    // of 0 means only the attributes are checked.
    const struct {
        std::string path;
        DWORD attributes;
        DWORD error;
    } cases[] = {
        {Windows("Media\\Sand.kmf"), FILE_ATTRIBUTE_NORMAL, 0},
        {Windows("MEDIA\\"), FILE_ATTRIBUTE_DIRECTORY, 0},
        {Windows("media\\none.kmf"), INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {Windows("none\\sand.kmf"), INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {Windows("media\\sand.kmf\\x"), INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes);
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }

    // media still holds sand.kmf, so it cannot be removed; once the file is deleted, the empty
    // folder is removed even with a trailing backslash.
    EXPECT_FALSE(RemoveDirectoryA(Windows("media").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileA(Windows("media").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(DeleteFileA(Windows("Media\\Sand.KMF").c_str()));
    EXPECT_FALSE(DeleteFileA(Windows("media\\sand.kmf").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectoryA(Windows("MEDIA\\").c_str()));
}

TEST_F(FileCallsTest, LinksAreReportedAndRemovedThemselves)
{
    std::filesystem::create_directories(dir.file("outside/keep"));
    // The link is reported as a folder and a reparse point; removing it must take away the link
    // alone, as outside/keep shows.
    std::filesystem::create_directory_symlink(dir.file("outside"), dir.file("media/link"));
    EXPECT_EQ(GetFileAttributesA(Windows("media\\LINK").c_str()),
        DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_TRUE(RemoveDirectoryA(Windows("media\\link").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("media/link")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("outside/keep")));
}

TEST_F(FileCallsTest, MoveReplacesOnlyWhenAsked)
{
    ASSERT_TRUE(tmtest::WriteFile(dir.file("media/new"), "new"));
    // Without flags an existing target is refused; with MOVEFILE_REPLACE_EXISTING the target,
    // named in other case, is replaced and keeps its lower-case name.
    EXPECT_FALSE(MoveFileExA(Windows("media\\new").c_str(), Windows("media\\sand.kmf").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA(Windows("media\\new").c_str(), Windows("Media\\Sand.kmf").c_str(),
        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    std::string text;
    ASSERT_TRUE(tmtest::ReadFile(dir.file("media/sand.kmf"), &text));
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(std::filesystem::exists(dir.file("media/new")));
}

// Adds a scan folder with five files of mixed case and extension plus a subfolder sub.
class FindFilesTest : public FileCallsTest {
protected:
    void SetUp() override
    {
        FileCallsTest::SetUp();
        for (const char* name : {"b.kmf", "A.kmf", "c.KMF", "notes.txt", "noext"})
            ASSERT_TRUE(tmtest::WriteFile(dir.file(std::string("scan/") + name), "x"));
        std::filesystem::create_directories(dir.file("scan/sub"));
    }

    // Every name FindFirstFileA/FindNextFileA give, folders marked with a trailing "\".
    std::vector<std::string> Find(const std::string& pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            names.push_back(std::string(data.cFileName)
                + ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "\\" : ""));
        } while (FindNextFileA(search, &data));
        // The loop ends only when FindNextFileA fails, and that failure must be
        // ERROR_NO_MORE_FILES; the second FindClose on the same handle must fail.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(search));
        EXPECT_FALSE(FindClose(search));
        return names;
    }
};

TEST_F(FindFilesTest, WildcardsMatchTheLastComponentWithoutRegardToCase)
{
    typedef std::vector<std::string> Names;
    // Results are compared as ordered vectors, so the search must give names in this order; "*.*"
    // also matches "noext", "?" stands for one character, a forward slash works as a separator,
    // and "n*t*" matches "noext" with the last star empty.
    const std::vector<std::pair<std::string, Names>> cases = {
        {"SCAN\\*", {".\\", "..\\", "A.kmf", "b.kmf", "c.KMF", "noext", "notes.txt", "sub\\"}},
        {"scan\\*.*", {".\\", "..\\", "A.kmf", "b.kmf", "c.KMF", "noext", "notes.txt", "sub\\"}},
        {"Scan\\*.kmf", {"A.kmf", "b.kmf", "c.KMF"}},
        {"scan\\?.KMF", {"A.kmf", "b.kmf", "c.KMF"}},
        {"scan/NOTES.TXT", {"notes.txt"}},
        {"scan\\n*t*", {"noext", "notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Find(Windows(c.first)), c.second);
    }
}

TEST_F(FindFilesTest, NothingFoundSaysWhy)
{
    WIN32_FIND_DATAA data;
    // No match in an existing folder gives ERROR_FILE_NOT_FOUND, a missing folder gives
    // ERROR_PATH_NOT_FOUND, and FindNextFileA on an invalid handle gives ERROR_INVALID_HANDLE.
    EXPECT_EQ(FindFirstFileA(Windows("scan\\*.zip").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA(Windows("none\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
