#pragma once
// The music playlist: the list of music files, stored one path per line in "Musics.txt" in the data
// folder, and the choice of what plays next (in order, at random, or the same title again) through
// its player. The music panel edits the list and drives the player through it; the saver
// application starts it, routes the player's two private messages to it and stores its state at
// shut-down. Its settings (flags, current index, resume point, volume) live in the settings record.

#include "engine/io/NamedList.h"
#include "engine/io/PathBuffer.h"
#include "ui/app/MediaPlayer.h"
#include "ui/app/PlaylistEntry.h"

#include <windows.h>

#include <cstdint>
#include <string>

class ListBox;
class UserSetRecord;

class Playlist : public NamedList {
public:
    // Playlist flags of the settings record.
    static constexpr uint32_t kFlagRandom = 0x2;
    static constexpr uint32_t kFlagPaused = 0x4;
    static constexpr uint32_t kFlagRepeat = 0x8;
    // The private messages: the player's events, and "play the next title".
    static constexpr int kMessageGraphEvent = WM_APP + 3;
    static constexpr int kMessagePlayNext = WM_APP + 4;
    // Longest path a list line may hold; longer lines are skipped whole.
    static constexpr int kMaxLine = MAX_PATH - 1;
    // Most titles a list holds; a list file is read no further than that many full lines.
    static constexpr int kMaxEntries = 10000;
    static constexpr long kMaxListBytes = static_cast<long>(kMaxEntries) * (kMaxLine + 2);
    // Characters of the add-files dialog's answer.
    static constexpr int kAddFilesBuffer = 26000;

    Playlist();
    ~Playlist() override;

    // The window that receives the player's messages, the list file, and the settings record whose
    // playlist part the list keeps. Loads the list; a missing file gives an empty list and is not
    // created.
    void Init(HWND window, const char* listPath, UserSetRecord* settings);
    // Replaces the entries with the lines of path, each in the normal form of PlaylistEntry, up to
    // kMaxEntries. Returns whether the file was read.
    bool Load(const char* path);
    // Writes the list to path, or with a null path to the file the save dialog chooses ("txt" is
    // forced). A new file is written beside the old one and renamed over it, so a failed save keeps
    // the old list. Returns whether the list was written.
    bool Save(const char* path);
    void SaveIfModified();

    // Plays the entry at index. False when there is none, its file is missing, or the player cannot
    // play it; -1 just stops.
    bool PlayIndex(int index);
    // The next title by the flags, skipping titles that cannot be played; a stored resume point
    // replays the stored title from there.
    void PlayNext();
    void SetPaused(bool paused);
    // Clamped to 0-100 and stored.
    void SetVolume(int percent);

    // The entry for the same file (PlaylistEntry::PathKey), else a new one appended in the normal
    // form (and shown in view when given). Null for a path the list file could not hold (a line
    // break in it, shorter than 4 or longer than kMaxLine characters) and when the list is full.
    PlaylistEntry* Add(ListBox* view, const char* path);
    // The add-music dialog; false when cancelled.
    bool AddFiles(ListBox* view);
    // Reads a txt, m3u or pls list chosen in the import dialog; false when cancelled.
    bool Import(ListBox* view);
    // -1 when there is no entry at index.
    int Remove(int index);
    void Clear();
    bool Swap(int i, int j);

    // -1 when none.
    int GetCurrentIndex() const;
    // The current index and the play position into the settings.
    void StoreResumePoint();

    PlaylistEntry* EntryAt(int index) const { return static_cast<PlaylistEntry*>(At(index)); }
    bool IsModified() const { return m_modified; }
    MediaPlayer& Player() { return m_player; }

    // Where PlayNext starts among count titles after the title at current (-1 none) by the flags;
    // the random choice takes rand(), never the current title twice in a row.
    static int ChooseStart(int count, int current, uint32_t flags);

private:
    // The list lines of an open file, each trimmed of its line end, from its first kMaxListBytes
    // bytes; lines shorter than 4 characters and longer than kMaxLine are left out.
    template <class Visit>
    static void ReadLines(FILE* file, Visit visit);
    // The normal form of path when a list line can hold it, else empty.
    static std::string ListablePath(const char* path);
    // After entries were added from a dialog: play the first when nothing plays, select and scroll.
    void AfterAdding(ListBox* view, PlaylistEntry* first);

    MediaPlayer m_player;
    HWND m_window = nullptr;
    UserSetRecord* m_settings;
    bool m_modified = false;
    PlaylistEntry* m_current = nullptr;
    PathBuffer m_currentPath;
    PathBuffer m_dialogFolder;
};

// The program's playlist.
extern Playlist g_Playlist;

// The open dialog (multiple selection) into buffer: false when cancelled, when buffer is null or
// bufferSize is 0. Defaults: filter "All Files(*.*)", title "Load", folder ".".
bool OpenFileDialog(HWND owner, char* buffer, int bufferSize, const char* filter, const char* defaultExt,
    const char* title, const char* initialFolder);
// The Windows version class: 1 Win32s; 2-6 the Windows 9x line; 7-10 the NT line (10 above 5.x).
int GetWindowsVersion();
