/*
 * Drives Playlist against real files in a temporary folder: reading and writing the list file,
 * choosing the next title, playing and skipping, editing, and the file-dialog operations whose
 * answers come from the TM_FILE_DIALOG_ANSWER environment variable. Each PlaylistTest gets fresh
 * settings and a MusicWindow whose graph-event message is passed back into the list's player, so
 * tests that pump messages see titles end. Members are built in the order dir, settings, window,
 * list and destroyed in reverse, so the list goes before the window and settings it was given.
 */
#include "ui/app/Playlist.h"

#include "platform/win32/HostPath.h"
#include "services/UserSetRecord.h"
#include "tests/platform/support/AudioFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempDir.h"
#include "tests/ui/app/MusicWindow.h"
#include "ui/app/PlaylistTexts.h"
#include "ui/toolkit/ListBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
namespace playlist_test {

using tmtest::MusicWindow;

// Player positions count 10,000,000 units to the second, so 1.5 s is kSecond + kSecond / 2 =
// 15,000,000.
constexpr int64_t kSecond = 10000000;

// The music panel's list box, on no surface.
class FakeListView : public ListBox {
public:
    // Count() as a size_t, to compare with vector sizes and unsigned literals.
    size_t ItemCount() const { return size_t(Count()); }
};

// Sets or clears the file dialog's scripted answer for one test.
class DialogAnswer {
public:
    // Overwrites any earlier answer; the destructor removes the variable, so a test that checks it
    // is unset needs each DialogAnswer gone before it runs.
    explicit DialogAnswer(const std::string& answer) { setenv("TM_FILE_DIALOG_ANSWER", answer.c_str(), 1); }
    ~DialogAnswer() { unsetenv("TM_FILE_DIALOG_ANSWER"); }
};

class PlaylistTest : public testing::Test {
protected:
    // Reset first, then the fields these tests depend on: no flags, no current entry, no resume
    // point and volume 80.
    void SetUp() override
    {
        settings.Reset();
        settings.playlistFlags = 0;
        settings.playlistIndex = -1;
        settings.resumePosition = 0;
        settings.volume = 80;
        // Graph-event messages that reach window.hwnd() are handed to the list's player while a
        // test pumps messages.
        window.onGraphEvent = [this] { list.Player().HandleGraphEvents(); };
    }

    // A Windows-style path in the test folder, as the program sees paths.
    std::string Path(const std::string& name) const { return platform::WindowsPath(dir.file(name)); }
    // EXPECT rather than ASSERT, since an ASSERT cannot sit in a function that returns a value; a
    // failed write still returns the path.
    std::string Wav(const std::string& name, double seconds)
    {
        EXPECT_TRUE(tmtest::WriteWav(dir.file(name), seconds));
        return Path(name);
    }
    std::string Garbage(const std::string& name)
    {
        EXPECT_TRUE(tmtest::WriteFile(dir.file(name), "no music in here, just some words for the decoder"));
        return Path(name);
    }
    void InitWith(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        // An ASSERT here returns from InitWith only, so the test goes on with whatever list Init
        // last read.
        ASSERT_TRUE(tmtest::WriteFile(dir.file("Musics.txt"), text));
        // The list keeps reading the settings after Init, as the tests that change flags later
        // show.
        list.Init(window.hwnd(), Path("Musics.txt").c_str(), &settings);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list.EntryAt(i)->Name());
        return names;
    }

    tmtest::TempDir dir;
    UserSetRecord settings;
    MusicWindow window;
    Playlist list;
};

// Trace: the CR of the first line is dropped; both "abc" lines, the empty line and the
// 300-character line give no entry; slashes become backslashes, "./x/../" cancels out leaving the
// 250 x's, "//./" folds to one separator, and the last line counts without its newline.
TEST_F(PlaylistTest, LoadTakesPathLinesInOneFormAndSaveWritesThemBack)
{
    const std::string tooLong(300, 'x');
    const std::string text = "C:\\Music\\one.mp3\r\n" // a list written on Windows
                             "abc\n" // three characters: no path
                             "abc\r\n"
                             "\n"
        + tooLong + "\n" + "/music/two.ogg\n" + "./x/../" + tooLong.substr(0, 250) + "\n"
        + "/music//./last line without end";
    ASSERT_TRUE(tmtest::WriteFile(dir.file("Musics.txt"), text));
    list.Init(window.hwnd(), Path("Musics.txt").c_str(), &settings);
    const std::vector<std::string> expected = {
        "C:\\Music\\one.mp3", "\\music\\two.ogg", tooLong.substr(0, 250), "\\music\\last line without end"};
    EXPECT_EQ(Names(), expected);
    // Reading a list does not mark it modified.
    EXPECT_FALSE(list.IsModified());

    // Saved lines end in a bare LF, the last one included.
    ASSERT_TRUE(list.Save(Path("copy.txt").c_str()));
    std::string saved;
    ASSERT_TRUE(tmtest::ReadFile(dir.file("copy.txt"), &saved));
    EXPECT_EQ(saved,
        "C:\\Music\\one.mp3\n\\music\\two.ogg\n" + tooLong.substr(0, 250)
            + "\n\\music\\last line without end\n");

    Playlist again;
    again.Load(Path("copy.txt").c_str());
    EXPECT_EQ(again.Count(), 4);
}

TEST_F(PlaylistTest, AMissingListIsEmptyAndNeverCreated)
{
    list.Init(window.hwnd(), Path("Musics.txt").c_str(), &settings);
    EXPECT_EQ(list.Count(), 0);
    // Nothing changed, so no file is written.
    list.SaveIfModified();
    std::string bytes;
    EXPECT_FALSE(tmtest::ReadFile(dir.file("Musics.txt"), &bytes));
}

TEST_F(PlaylistTest, SaveReplacesTheOldListWholeOrNotAtAll)
{
    InitWith({"/music/one.mp3"});
    // Adding marks the list modified; SaveIfModified writes it and clears the mark.
    list.Add(nullptr, "/music/two.mp3");
    ASSERT_TRUE(list.IsModified());
    list.SaveIfModified();
    EXPECT_FALSE(list.IsModified());
    std::string saved;
    ASSERT_TRUE(tmtest::ReadFile(dir.file("Musics.txt"), &saved));
    EXPECT_EQ(saved, "\\music\\one.mp3\n\\music\\two.mp3\n");
    // No name starting with Musics.txt.new is left after a save.
    EXPECT_TRUE(tmtest::NamesStartingWith(dir.path(), "Musics.txt.new").empty());

    // Save reports failure for a path in a folder that does not exist.
    EXPECT_FALSE(list.Save(Path("no such folder/list.txt").c_str()));

    // A link planted where a new list is written is removed, never written through.
    tmtest::TempDir outside;
    ASSERT_TRUE(tmtest::WriteFile(outside.file("precious"), "keep me"));
    // Links occupy the plain .new name and a numbered variant; the save must still succeed, leave
    // the link target untouched and remove both names.
    for (const char* name : {"Musics.txt.new", "Musics.txt.new.1.0"})
        std::filesystem::create_symlink(outside.file("precious"), dir.file(name));
    ASSERT_TRUE(list.Save(Path("Musics.txt").c_str()));
    ASSERT_TRUE(tmtest::ReadFile(outside.file("precious"), &saved));
    EXPECT_EQ(saved, "keep me");
    ASSERT_TRUE(tmtest::ReadFile(dir.file("Musics.txt"), &saved));
    EXPECT_EQ(saved, "\\music\\one.mp3\n\\music\\two.mp3\n");
    EXPECT_TRUE(tmtest::NamesStartingWith(dir.path(), "Musics.txt.new").empty());
}

TEST_F(PlaylistTest, InitTakesTheCurrentEntryAndRepeatFromTheSettings)
{
    settings.playlistIndex = 1;
    // The repeat flag in the settings reaches the player at Init.
    settings.playlistFlags = Playlist::kFlagRepeat;
    InitWith({"/music/one.mp3", "/music/two.mp3"});
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_TRUE(list.Player().Repeat());

    // Index 7 is past the end of the two-line list, so after Load nothing is current.
    settings.playlistIndex = 7;
    list.Load(Path("Musics.txt").c_str());
    EXPECT_EQ(list.GetCurrentIndex(), -1);
}

TEST(PlaylistChoice, StartsAfterTheCurrentTitleOrRepeatsIt)
{
    // Each row is count, current index, flags and the expected start. Without flags the start is
    // current + 1 wrapping at count, so 2 of 3 gives 0 and -1 gives 0; with repeat the current
    // index is kept, or the first is taken when none is current.
    const struct {
        int count;
        int current;
        uint32_t flags;
        int start;
    } cases[] = {
        {3, -1, 0, 0},
        {3, 0, 0, 1},
        {3, 2, 0, 0}, // past the end: back to the first
        {3, 1, Playlist::kFlagRepeat, 1},
        {3, -1, Playlist::kFlagRepeat, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Playlist::ChooseStart(c.count, c.current, c.flags), c.start)
            << c.count << " " << c.current << " " << c.flags;
}

TEST(PlaylistChoice, RandomOrderNeverPicksTheCurrentTitleTwiceInARow)
{
    // A fixed seed makes the 1000 draws the same on every run; with count 2 each draw must flip
    // between 0 and 1.
    srand(12345);
    for (int count : {2, 3, 7}) {
        int current = 0;
        std::vector<int> seen(static_cast<size_t>(count), 0);
        for (int draw = 0; draw < 1000; ++draw) {
            const int next = Playlist::ChooseStart(count, current, Playlist::kFlagRandom);
            ASSERT_NE(next, current);
            ASSERT_GE(next, 0);
            ASSERT_LT(next, count);
            ++seen[static_cast<size_t>(next)];
            current = next;
        }
        // Every index is drawn at least once for each count.
        for (int n : seen)
            EXPECT_GT(n, 0) << count;
    }
}

TEST_F(PlaylistTest, PlayNextSkipsTitlesThatCannotPlayAndWrapsAround)
{
    // List: 0 missing, 1 playable, 2 undecodable, 3 playable. From no current entry PlayNext tries
    // 0, fails and starts 1; next skips 2 for 3; next wraps to 0, fails and lands on 1 again.
    const std::string a = Wav("a.wav", 2.0);
    const std::string b = Wav("b.wav", 2.0);
    InitWith({Path("missing.wav"), a, Garbage("bad.mp3"), b});
    list.PlayNext();
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.Player().GetState(), MediaPlayer::kRunning);
    list.PlayNext();
    EXPECT_EQ(list.GetCurrentIndex(), 3);
    list.PlayNext();
    EXPECT_EQ(list.GetCurrentIndex(), 1);

    // Changing the settings after Init takes effect: with repeat, PlayNext stays on 1.
    settings.playlistFlags = Playlist::kFlagRepeat;
    list.PlayNext();
    EXPECT_EQ(list.GetCurrentIndex(), 1);
}

TEST_F(PlaylistTest, NothingPlayableStopsAfterTryingEachTitleOnce)
{
    // With only unplayable titles PlayNext gives up with nothing current instead of cycling.
    InitWith({Path("missing.wav"), Garbage("bad.mp3")});
    list.PlayNext();
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_NE(list.Player().GetState(), MediaPlayer::kRunning);
}

TEST_F(PlaylistTest, EachEndOfTitleMovesToTheNextAndASingleTitlePlaysAgain)
{
    // Short titles, so both ends arrive well within the pump's 10000 limit.
    const std::string a = Wav("a.wav", 0.3);
    const std::string b = Wav("b.wav", 0.3);
    InitWith({a, b});
    std::vector<int> played;
    // Each end-of-title message moves on and records the new index: 0 ends into 1, then 1 ends and
    // wraps to 0.
    window.onEndOfTitle = [&] {
        list.PlayNext();
        played.push_back(list.GetCurrentIndex());
    };
    list.PlayNext();
    ASSERT_TRUE(tmtest::PumpUntil([&] { return played.size() >= 2; }, 10000));
    EXPECT_EQ(played[0], 1);
    EXPECT_EQ(played[1], 0);

    played.clear();
    // InitWith rewrites Musics.txt and reads it into the same list; with one title each end starts
    // index 0 again.
    InitWith({a});
    list.PlayNext();
    ASSERT_TRUE(tmtest::PumpUntil([&] { return played.size() >= 2; }, 10000));
    EXPECT_EQ(played, (std::vector<int> {0, 0}));
}

TEST_F(PlaylistTest, AResumePointReplaysItsOwnTitleFromThere)
{
    settings.playlistIndex = 0;
    InitWith({Wav("a.wav", 3.0), Wav("b.wav", 3.0)});
    // Close first, so PlayIndex(0) starts a fresh playback before the position is set.
    list.Player().Close();
    list.PlayIndex(0);
    list.Player().SetPosition(kSecond + kSecond / 2);
    // StoreResumePoint copies the current index and position into the settings; 1.5 s is checked
    // within 0.1 s.
    list.StoreResumePoint();
    EXPECT_EQ(settings.playlistIndex, 0);
    EXPECT_NEAR(static_cast<double>(settings.resumePosition) / kSecond, 1.5, 0.1);

    list.Load(Path("Musics.txt").c_str());
    // With a resume point stored PlayNext replays entry 0 instead of moving to 1, and clears
    // resumePosition once it is used.
    list.PlayNext();
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(settings.resumePosition, 0);
    ASSERT_TRUE(
        tmtest::PumpUntil([&] { return list.Player().GetPosition() >= kSecond + kSecond / 2; }, 5000));
    EXPECT_LT(list.Player().GetPosition(), 3 * kSecond);
}

TEST_F(PlaylistTest, EditsKeepTheCurrentEntryAndMarkTheListModified)
{
    const std::string a = Wav("a.wav", 3.0);
    InitWith({a, "/music/two.mp3", "/music/three.mp3"});
    // Only entry 0 exists on disk, so it is the one that plays; the other two are names only.
    ASSERT_TRUE(list.PlayIndex(0));
    PlaylistEntry* current = list.EntryAt(0);

    // Adding a path already listed returns the existing entry and leaves the count at 3.
    EXPECT_EQ(list.Add(nullptr, "/music/two.mp3"), list.EntryAt(1));
    EXPECT_EQ(list.Count(), 3);
    // Paths the list file could not give back are refused.
    EXPECT_EQ(list.Add(nullptr, "/music/two\nlines.mp3"), nullptr);
    // "/" plus kMaxLine x's is kMaxLine + 1 characters long and is refused.
    EXPECT_EQ(list.Add(nullptr, ("/" + std::string(Playlist::kMaxLine, 'x')).c_str()), nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.IsModified());

    // Swapping moves the playing entry from 0 to 2, and the current index follows it.
    ASSERT_TRUE(list.Swap(0, 2));
    EXPECT_EQ(list.EntryAt(2), current);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_FALSE(list.Swap(0, 9));

    // Remove returns the index it removed, or -1 when out of range; removing 0 shifts the current
    // entry from 2 to 1.
    EXPECT_EQ(list.Remove(0), 0);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.Remove(5), -1);
    EXPECT_EQ(list.Remove(1), 1); // the playing title: the player stops
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.Player().GetState(), MediaPlayer::kNoGraph);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(PlaylistTest, VolumeIsClampedAndPauseFollowsTheRequest)
{
    InitWith({Wav("a.wav", 3.0)});
    // Volume is clamped to 0..100 and stored in the settings.
    list.SetVolume(150);
    EXPECT_EQ(settings.volume, 100u);
    list.SetVolume(-5);
    EXPECT_EQ(settings.volume, 0u);

    ASSERT_TRUE(list.PlayIndex(0));
    list.SetPaused(true);
    EXPECT_EQ(list.Player().GetState(), MediaPlayer::kPaused);
    // A second pause request leaves the player paused rather than toggling it.
    list.SetPaused(true);
    EXPECT_EQ(list.Player().GetState(), MediaPlayer::kPaused);
    list.SetPaused(false);
    EXPECT_EQ(list.Player().GetState(), MediaPlayer::kRunning);

    // The stored pause flag holds a title that starts.
    settings.playlistFlags = Playlist::kFlagPaused;
    ASSERT_TRUE(list.PlayIndex(0));
    EXPECT_EQ(list.Player().GetState(), MediaPlayer::kPaused);
}

// The add-files operation the music panel's add button calls, with the dialog's scripted answer.
TEST_F(PlaylistTest, AddFilesTakesTheDialogsChoiceAndPlaysTheFirst)
{
    const std::string a = Wav("a.wav", 3.0);
    const std::string b = Wav("b.wav", 3.0);
    InitWith({});
    FakeListView view;
    {
        // Several files come as one answer separated by "|", given in host form; the names come
        // back in the Windows form that Wav returns.
        DialogAnswer answer(dir.file("a.wav") + "|" + dir.file("b.wav"));
        ASSERT_TRUE(list.AddFiles(&view));
    }
    EXPECT_EQ(Names(), (std::vector<std::string> {a, b}));
    EXPECT_EQ(view.ItemCount(), 2u);
    // Each view row carries its entry as item data; the first row is selected and the scroll bar's
    // total is the row count.
    EXPECT_EQ(view.GetItemData(0), list.EntryAt(0));
    EXPECT_EQ(view.selection, 0);
    EXPECT_EQ(view.scrollBar.total, 2);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_TRUE(list.IsModified());

    // One file already listed: the entry itself is played, not the last one.
    list.Player().Close();
    {
        DialogAnswer answer(dir.file("a.wav"));
        ASSERT_TRUE(list.AddFiles(&view));
    }
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetCurrentIndex(), 0);

    // Cancelled, or a file that is not there: nothing changes.
    {
        // An empty answer counts as cancelled.
        DialogAnswer answer("");
        EXPECT_FALSE(list.AddFiles(&view));
    }
    {
        DialogAnswer answer(dir.file("gone.wav"));
        EXPECT_FALSE(list.AddFiles(&view));
    }
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(view.ItemCount(), 2u);
}

TEST_F(PlaylistTest, WithoutADesktopTheDialogsAnswerCancelled)
{
    InitWith({"/music/one.mp3"});
    // No answer is set, so every dialog reports cancel and the list stays as it was.
    ASSERT_EQ(std::getenv("TM_FILE_DIALOG_ANSWER"), nullptr);
    EXPECT_FALSE(list.AddFiles(nullptr));
    EXPECT_FALSE(list.Import(nullptr));
    EXPECT_FALSE(list.Save(nullptr));
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PlaylistTest, SaveWithTheDialogForcesTheTxtExtension)
{
    InitWith({"/music/one.mp3"});
    // The chosen .m3u name is saved as mine.txt.
    DialogAnswer answer(dir.file("mine.m3u"));
    ASSERT_TRUE(list.Save(nullptr));
    std::string saved;
    EXPECT_TRUE(tmtest::ReadFile(dir.file("mine.txt"), &saved));
    EXPECT_EQ(saved, "\\music\\one.mp3\n");
}

TEST_F(PlaylistTest, ImportReadsTxtM3uAndPlsLists)
{
    const std::string a = Wav("lists/a.wav", 0.5);
    const std::string b = Wav("lists/sub/b.wav", 0.5);
    const std::string c = Wav("elsewhere/c.wav", 0.5);
    const std::string absoluteC = dir.file("elsewhere/c.wav");
    // Relative lines resolve against the imported list's folder, with backslash or slash alike,
    // and lines naming no existing file are dropped. M3U lines starting with "#" are skipped; the
    // .PLS case shows the extension matches in any case, only FileN keys give titles, and the URL
    // gives no entry.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        {"lists/plain.txt", "a.wav\r\nsub\\b.wav\n" + absoluteC + "\nabc\nmissing.wav\n", {a, b, c}},
        {"lists/list.m3u", "#EXTM3U\n#EXTINF:3,Tone\na.wav\n#EXTINF:3,Other\n" + absoluteC + "\n", {a, c}},
        {"lists/list.PLS",
            "[playlist]\nNumberOfEntries=3\nFile1=" + absoluteC + "\nTitle1=C\nFile2=sub/b.wav\n"
                + "File3=http://radio.example/stream\nLength1=3\nVersion=2\n",
            {c, b}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from an empty list, so the first imported title becomes current.
        InitWith({});
        ASSERT_TRUE(tmtest::WriteFile(dir.file(test.name), test.text));
        FakeListView view;
        DialogAnswer answer(dir.file(test.name));
        ASSERT_TRUE(list.Import(&view));
        EXPECT_EQ(Names(), test.entries);
        EXPECT_EQ(view.ItemCount(), test.entries.size());
        EXPECT_EQ(list.GetCurrentIndex(), 0); // nothing played: the first new title starts
    }
}

TEST(PlaylistPaths, TheNormalFormHasOneSeparatorAndNoDotFolders)
{
    // Separators become single backslashes, "." folders vanish and ".." removes the folder before
    // it; at the root it is dropped, in a relative path with nothing left to remove it stays, a
    // trailing separator goes and "." alone becomes empty.
    const struct {
        const char* path;
        const char* normal;
    } cases[] = {
        {"/tmp//music/./a.wav", "\\tmp\\music\\a.wav"},
        {"\\tmp\\music\\a.wav", "\\tmp\\music\\a.wav"},
        {"\\a\\b\\..\\c.wav", "\\a\\c.wav"},
        {"\\..\\a.wav", "\\a.wav"},
        {"a\\..\\..\\b.wav", "..\\b.wav"},
        {"music/sub/", "music\\sub"},
        {"C:\\Music\\x.mp3", "C:\\Music\\x.mp3"},
        {".", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PlaylistEntry::NormalPath(test.path), test.normal) << test.path;
}

// One file is listed once, whichever form its path comes in; two files are two entries. Case
// follows the file system: a name found only in another case is that file, and names that differ
// in case are two files when both exist.
TEST_F(PlaylistTest, AddListsEachFileOnceWhateverFormItsPathTakes)
{
    for (const char* name : {"music/a.wav", "music/B.wav", "music/b.wav"})
        ASSERT_TRUE(tmtest::WriteFile(dir.file(name), "wav"));
    const std::string folder = Path("music");
    const std::string unixFolder = dir.file("music");
    // Relative paths resolve against the current folder, so the test moves into the temporary
    // folder and moves back at the end.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const struct {
        std::string first, second;
        bool same;
    } cases[] = {
        {folder + "\\a.wav", unixFolder + "/a.wav", true},
        {folder + "\\a.wav", folder + "\\x\\..\\a.wav", true},
        {folder + "\\a.wav", folder + "\\.\\\\a.wav", true},
        {"music\\a.wav", folder + "\\a.wav", true},
        {"music\\x\\..\\a.wav", "music/a.wav", true},
        {folder + "\\a.wav", folder + "\\A.WAV", true},
        {folder + "\\B.wav", folder + "\\b.wav", false},
        {folder + "\\new.wav", folder + "\\NEW.wav", false},
        {folder + "\\a.wav", folder + "\\b.wav", false},
    };
    // A fresh Playlist per case keeps earlier cases from matching. Only a.wav exists for A.WAV, so
    // it is that file; B.wav and b.wav both exist, so they stay two; new.wav exists in neither
    // spelling, so its two spellings stay two.
    for (const auto& test : cases) {
        Playlist fresh;
        PlaylistEntry* first = fresh.Add(nullptr, test.first.c_str());
        PlaylistEntry* second = fresh.Add(nullptr, test.second.c_str());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first == second, test.same) << test.first << " / " << test.second;
        EXPECT_EQ(fresh.Count(), test.same ? 1 : 2);
        // The entry's name is the normal form of the first path given.
        EXPECT_EQ(fresh.EntryAt(0)->Name(), PlaylistEntry::NormalPath(test.first.c_str()));
    }
    std::filesystem::current_path(previous);
}

// A list holds kMaxEntries titles, and its file is read no further than that many full lines.
TEST_F(PlaylistTest, AListHoldsAtMostItsLimit)
{
    std::string text;
    // kMaxEntries + 5 lines; only the first kMaxEntries become entries.
    for (int i = 0; i < Playlist::kMaxEntries + 5; ++i)
        text += "\\music\\" + std::to_string(i) + ".wav\n";
    ASSERT_TRUE(tmtest::WriteFile(dir.file("Musics.txt"), text));
    list.Init(window.hwnd(), Path("Musics.txt").c_str(), &settings);
    EXPECT_EQ(list.Count(), Playlist::kMaxEntries);
    // A full list refuses a new path but still returns an entry it already holds.
    EXPECT_EQ(list.Add(nullptr, "\\music\\one more.wav"), nullptr);
    EXPECT_EQ(list.Add(nullptr, "\\music\\0.wav"), list.EntryAt(0)) << "what it holds is still found";

    // Lines too long to be entries count against the bytes read: a title after them is not reached.
    const std::string skipped(Playlist::kMaxLine + 1, 'x');
    text.clear();
    // Lines of kMaxLine + 1 characters are written until the text reaches kMaxListBytes, so
    // late.wav sits past the read limit; Load still succeeds, with no entries.
    while (text.size() < size_t(Playlist::kMaxListBytes))
        text += skipped + "\n";
    ASSERT_TRUE(tmtest::WriteFile(dir.file("long.txt"), text + "\\music\\late.wav\n"));
    EXPECT_TRUE(list.Load(Path("long.txt").c_str()));
    EXPECT_EQ(list.Count(), 0);
}

// What is no file (a FIFO, a device) is never waited on or read without end: as the list file it
// gives an empty list, as a title it is missing, in an imported list it is left out.
TEST_F(PlaylistTest, ListsAndTitlesThatAreNoFilesAreNeverWaitedOn)
{
    // A FIFO as a title, and a link to /dev/zero and a FIFO as lists: opening the FIFO to read
    // blocks without a writer and /dev/zero never ends.
    ASSERT_EQ(mkfifo(dir.file("fifo.wav").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.txt"));
    ASSERT_EQ(mkfifo(dir.file("fifo.txt").c_str(), 0644), 0);
    for (const char* name : {"zero.txt", "fifo.txt"}) {
        EXPECT_FALSE(list.Load(Path(name).c_str())) << name;
        EXPECT_EQ(list.Count(), 0);
        // The answer lasts one loop turn, so Import is offered the same name just loaded.
        DialogAnswer answer(dir.file(name));
        EXPECT_FALSE(list.Import(nullptr)) << name;
    }

    const std::string tone = Wav("tone.wav", 0.5);
    InitWith({Path("fifo.wav")});
    EXPECT_FALSE(list.PlayIndex(0));
    // A FIFO title shows the same status word as a missing file.
    EXPECT_EQ(std::string(list.EntryAt(0)->DisplayText()), std::string("fifo.wav*") + PlaylistStatusWord(-1));

    ASSERT_TRUE(tmtest::WriteFile(dir.file("import.m3u"), "fifo.wav\ntone.wav\n"));
    // This answer stays set to the end of the test, across the InitWith below.
    DialogAnswer answer(dir.file("import.m3u"));
    InitWith({});
    ASSERT_TRUE(list.Import(nullptr));
    EXPECT_EQ(Names(), std::vector<std::string> {tone});
}

TEST_F(PlaylistTest, DisplayTextShowsTheNameAndTheDurationOrStatus)
{
    // An MP3 without a header that gives its length is measured from its frames.
    ASSERT_TRUE(tmtest::EncodeTone(dir.file("plain.mp3"), "mp3-cbr", 5.5));
    // Durations drop fractions: 61.2 s is 61, shown as 01:01, and 5.5 s shows 00:05; a missing
    // file shows status -1 and undecodable bytes status -2.
    InitWith({Wav("tone.wav", 61.2), Path("gone.wav"), Garbage("words.mp3"), Path("plain.mp3")});
    EXPECT_STREQ(list.EntryAt(0)->DisplayText(), "tone.wav*01:01");
    EXPECT_EQ(list.EntryAt(0)->Duration(), 61);
    // The status words are the GUIInfo texts of the Language pack.
    EXPECT_EQ(std::string(list.EntryAt(1)->DisplayText()), std::string("gone.wav*") + PlaylistStatusWord(-1));
    EXPECT_EQ(
        std::string(list.EntryAt(2)->DisplayText()), std::string("words.mp3*") + PlaylistStatusWord(-2));
    EXPECT_STREQ(list.EntryAt(3)->DisplayText(), "plain.mp3*00:05");
}

} // namespace playlist_test
} // namespace
