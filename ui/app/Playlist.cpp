/*
 * Keeps the music playlist as a named list of path entries, read and written as a text file of one
 * path a line, and drives a media player through it. Load rebuilds the list and restores the
 * current title from the settings; PlayNext chooses and opens the next playable title; the add,
 * import, remove, clear and swap calls edit the list and mark it modified for SaveIfModified. The
 * settings record is shared state holding the current index, resume position, volume and the
 * repeat, random and pause flags.
 */
#include "ui/app/Playlist.h"

#include "engine/io/ReplacingFile.h"
#include "services/UserSetRecord.h"
#include "ui/app/PlaylistTexts.h"
#include "ui/toolkit/ListBox.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>

Playlist g_Playlist;

namespace {

// The settings a playlist reads before Init gives it the program's record.
UserSetRecord& UnsetSettings()
{
    // A single placeholder whose index is reset to -1 at each call, which names no position in a
    // list.
    static UserSetRecord record;
    record.playlistIndex = -1;
    return record;
}

// Remembers the current folder and puts it back when the dialog operation is over.
class CurrentFolderKeeper {
public:
    // The open and save dialogs can change the process's current folder; the keeper puts back the
    // folder read here when it goes out of scope, only if the read worked.
    CurrentFolderKeeper() { m_ok = GetCurrentDirectoryA(sizeof(m_folder), m_folder) != 0; }
    ~CurrentFolderKeeper()
    {
        if (m_ok)
            SetCurrentDirectoryA(m_folder);
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    char m_folder[MAX_PATH + 1] = {};
    bool m_ok = false;
};

bool FileOpens(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// A name that stands for itself rather than for a file beside the list: an absolute path of this
// system or another ("\x", "/x", "C:\x"), or an address ("http://...", which never opens).
bool IsAbsoluteName(const std::string& name)
{
    // Any colon counts, so a drive path and an address are both absolute; the caller passes only
    // non-empty names.
    return name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos;
}

// Each filter is pairs of a description and a pattern list, each ended by a NUL, with the
// literal's own final NUL ending the whole.
constexpr char kAudioFilter[]
    = "Audio Files (*.wav; *.mp3; *.wma; *.mpa; *.mp2; *.au; *.aif; *.aiff; *.snd)\0"
      "*.wav; *.mp3; *.wma; *.mpa; *.mp2; *.au; *.aif; *.aiff; *.snd\0"
      "MIDI Files (*.mid; *.midi; *.rmi)\0*.mid; *.midi; *.rmi\0";
constexpr char kImportFilter[] = "TXT Playlist (*.txt)\0*.txt\0M3U Playlist (*.m3u)\0*.m3u\0"
                                 "PLS Playlist (*.pls)\0*.pls\0";
constexpr char kSaveFilter[] = "TXT Playlist (*.txt)\0*.txt\0";

} // namespace

Playlist::Playlist() : m_settings(&UnsetSettings()) { }

Playlist::~Playlist()
{
    m_current = nullptr;
}

void Playlist::Init(HWND window, const char* listPath, UserSetRecord* settings)
{
    // The settings come first, since Load reads the stored index and repeat flag from them.
    m_settings = settings ? settings : &UnsetSettings();
    m_window = window;
    // The list's name is its file, which SaveIfModified writes back to.
    SetName(listPath);
    m_player.SetMessages(kMessageGraphEvent, kMessagePlayNext);
    m_player.Init(window, true);
    Load(listPath);
}

template <class Visit>
void Playlist::ReadLines(FILE* file, Visit visit)
{
    // Whole lines are read whatever their length, so a long line is skipped rather than split
    // into entries; a CR before the LF (a list written on Windows) is part of the line end.
    std::string line;
    bool tooLong = false;
    int c = 0;
    long read = 0;
    do {
        // Past kMaxListBytes characters the read acts as the end of the file, so an oversized file
        // is cut off there.
        c = ++read > kMaxListBytes ? EOF : std::fgetc(file);
        if (c != '\n' && c != EOF) {
            // A line stops growing at kMaxLine + 1 characters; that length, like tooLong, fails
            // the check below.
            if (line.size() <= static_cast<size_t>(kMaxLine))
                line.push_back(static_cast<char>(c));
            else
                tooLong = true;
            continue;
        }
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines under 4 characters, over kMaxLine or holding a NUL byte are skipped; a last line
        // without LF is still visited, since EOF ends it.
        if (!tooLong && line.size() >= 4 && line.size() <= static_cast<size_t>(kMaxLine)
            && line.find('\0') == std::string::npos)
            visit(line);
        line.clear();
        tooLong = false;
    } while (c != EOF);
}

std::string Playlist::ListablePath(const char* path)
{
    if (!path || std::strlen(path) > static_cast<size_t>(kMaxLine) || std::strpbrk(path, "\r\n"))
        return std::string();
    std::string normal = PlaylistEntry::NormalPath(path);
    // Under 4 characters after normalising counts as no path, matching the minimum ReadLines
    // accepts.
    if (normal.size() < 4)
        normal.clear();
    return normal;
}

bool Playlist::Load(const char* path)
{
    // The list starts over unmodified, since it will match the file.
    m_player.Close();
    m_current = nullptr;
    NamedList::Clear();
    m_modified = false;
    FILE* file = path ? fopen(path, "r") : nullptr;
    if (file) {
        ReadLines(file, [this](const std::string& line) {
            const std::string path = ListablePath(line.c_str());
            if (!path.empty() && Count() < kMaxEntries)
                PushBack(new PlaylistEntry(path.c_str()));
        });
        std::fclose(file);
    }
    // A missing file leaves an empty list and returns false; either way the current title comes
    // from the stored index and the player takes the repeat flag.
    m_current = EntryAt(m_settings->playlistIndex);
    m_player.SetRepeat((m_settings->playlistFlags & kFlagRepeat) != 0);
    return file != nullptr;
}

bool Playlist::Save(const char* path)
{
    PathBuffer target;
    if (path) {
        target.Set(path);
    } else {
        CurrentFolderKeeper keeper;
        if (!target.ChooseFile(m_window, false, kSaveFilter, "txt", PlaylistText(kTextSaveListTitle),
                m_dialogFolder.IsEmpty() ? nullptr : m_dialogFolder.Text()))
            return false;
        target.ReplaceExtension("txt");
    }
    if (target.IsEmpty())
        return false;
    std::string text;
    for (NamedListNode* node = First(); node; node = node->Next())
        text.append(node->Name() ? node->Name() : "").push_back('\n');
    ReplacingFile replacement(target.Text());
    // False when writing or committing the replacement fails.
    return replacement.Write(text.data(), text.size()) && replacement.Commit();
}

void Playlist::SaveIfModified()
{
    if (!m_modified)
        return;
    Save(Name());
    m_modified = false;
}

bool Playlist::PlayIndex(int index)
{
    // The player is closed and nothing is current before the checks, so any failure leaves no
    // title playing; index -1 only stops playback.
    m_player.Close();
    m_current = nullptr;
    PlaylistEntry* entry = EntryAt(index);
    if (!entry)
        return false;
    m_currentPath.Set(entry->Name());
    if (!m_currentPath.Exists())
        return false;
    // A title the player cannot open counts as unplayable, so the list goes on to the next one.
    if (!m_player.Open(m_currentPath.Text()))
        return false;
    m_current = entry;
    SetVolume(static_cast<int>(m_settings->volume));
    SetPaused((m_settings->playlistFlags & kFlagPaused) != 0);
    return true;
}

int Playlist::ChooseStart(int count, int current, uint32_t flags)
{
    int step = 1;
    if (flags & kFlagRandom) {
        // rand() / 32767 times count: count 5 and rand 16000 pick 2. A pick equal to the current
        // title steps on to the next; rand 32767 picks count, which the range check turns into 0.
        const int pick = static_cast<int>(rand() * (1.0 / 32767) * count);
        step = pick == current ? 1 : 0;
        current = pick;
    } else if (flags & kFlagRepeat) {
        // Repeat without random replays the current title; otherwise the next plays, wrapping from
        // the last (or from -1) to 0.
        step = 0;
    }
    int start = current + step;
    if (start >= count || start < 0)
        start = 0;
    return start;
}

void Playlist::PlayNext()
{
    const int count = Count();
    // A resume point belongs to the title that was current when it was stored: that title plays
    // again from there, rather than the one after it.
    PlaylistEntry* resumed = m_settings->resumePosition != 0 ? m_current : nullptr;
    // No titles closes the player; one title always replays it; with more, every index from start
    // is tried once, wrapping, until one opens.
    if (count == 0) {
        PlayIndex(-1);
    } else if (count == 1) {
        PlayIndex(0);
    } else {
        int start = 0;
        if (resumed) {
            start = IndexOf(resumed);
        } else {
            srand(GetTickCount());
            start = ChooseStart(count, GetCurrentIndex(), m_settings->playlistFlags);
        }
        for (int tried = 0; tried < count; ++tried) {
            if (PlayIndex((start + tried) % count))
                break;
        }
    }
    // The resume position is used once: it moves the player only when the resumed title (or the
    // only one) played again, and is cleared in every case.
    if (m_settings->resumePosition != 0) {
        if (m_current && (count == 1 || m_current == resumed))
            m_player.SetPosition(m_settings->resumePosition);
        m_settings->resumePosition = 0;
    }
}

void Playlist::SetPaused(bool paused)
{
    const int state = m_player.GetState();
    // A stopped player counts as paused, so pausing it toggles nothing.
    const bool pausedNow = state == MediaPlayer::kStopped || state == MediaPlayer::kPaused;
    if (pausedNow == paused)
        return;
    m_player.TogglePause();
    if (!paused)
        SetVolume(static_cast<int>(m_settings->volume));
}

void Playlist::SetVolume(int percent)
{
    // Clamped to 0..100 and stored: 150 becomes 100 and the player gets 1.0.
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    m_settings->volume = static_cast<uint32_t>(percent);
    m_player.SetVolume(percent * 0.01, MediaPlayer::kVolumeFloor);
}

PlaylistEntry* Playlist::Add(ListBox* view, const char* path)
{
    // The list file holds one path a line: a path that could not be read back is not taken.
    const std::string normal = ListablePath(path);
    if (normal.empty())
        return nullptr;
    const std::string key = PlaylistEntry::PathKey(normal.c_str());
    // A title already listed by key is returned instead of added again and not shown twice; the
    // list is still marked modified.
    for (NamedListNode* node = First(); node; node = node->Next()) {
        auto* existing = static_cast<PlaylistEntry*>(node);
        if (existing->Key() == key) {
            m_modified = true;
            return existing;
        }
    }
    if (Count() >= kMaxEntries)
        return nullptr;
    m_modified = true;
    auto* entry = new PlaylistEntry(normal.c_str());
    PushBack(entry);
    if (view)
        view->AddItem(nullptr, entry, true);
    return entry;
}

void Playlist::AfterAdding(ListBox* view, PlaylistEntry* first)
{
    // The first added title starts only when the player is not running; an empty view selection
    // moves to row 0.
    if (first && m_player.GetState() != MediaPlayer::kRunning)
        PlayIndex(IndexOf(first));
    if (view) {
        if (view->selection < 0)
            view->SetSelection(0, true);
        view->RepaintItems();
    }
}

bool Playlist::AddFiles(ListBox* view)
{
    CurrentFolderKeeper keeper;
    // Two bytes beyond the dialog's share keep the double NUL end inside the string.
    std::string answer(kAddFilesBuffer + 2, '\0');
    if (!OpenFileDialog(m_window, answer.data(), kAddFilesBuffer, kAudioFilter, nullptr,
            PlaylistText(kTextAddMusicTitle), m_dialogFolder.IsEmpty() ? nullptr : m_dialogFolder.Text()))
        return false;
    // The answer is one full path, or a folder followed by file names, each ended by a NUL and the
    // whole by a second NUL.
    const char* first = answer.c_str();
    const char* next = first + std::strlen(first) + 1;
    m_dialogFolder.Set(first);
    PlaylistEntry* firstAdded = nullptr;
    // A second name after the first NUL means several files were picked: each is joined to the
    // folder and added, and a name too long to join is passed over.
    if (*next) {
        PathBuffer folder;
        folder.Set(first);
        folder.AppendBackslash();
        folder.Set(folder.GetFolder());
        const char* end = answer.c_str() + kAddFilesBuffer;
        for (const char* name = next; name < end && *name; name += std::strlen(name) + 1) {
            PathBuffer path;
            path.Set(folder.Text());
            if (!path.Append(name))
                continue; // too long for a path: the file cannot be listed
            PlaylistEntry* entry = Add(view, path.Text());
            // firstAdded keeps the first non-null result, which may be a title already listed.
            if (!firstAdded)
                firstAdded = entry;
        }
    } else if (*first) {
        firstAdded = Add(view, first);
    }
    AfterAdding(view, firstAdded);
    return true;
}

bool Playlist::Import(ListBox* view)
{
    CurrentFolderKeeper keeper;
    PathBuffer list;
    if (!list.ChooseFile(m_window, true, kImportFilter, nullptr, PlaylistText(kTextImportListTitle),
            m_dialogFolder.IsEmpty() ? nullptr : m_dialogFolder.Text()))
        return false;
    m_dialogFolder.Set(list.Text());
    m_dialogFolder.Set(m_dialogFolder.GetFolder());
    std::string lower = list.Text();
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A list is read as PLS when ".pls" appears anywhere in its lower-cased path.
    const bool pls = lower.find(".pls") != std::string::npos;

    FILE* file = fopen(list.Text(), "r");
    if (!file)
        return false;
    PlaylistEntry* firstAdded = nullptr;
    const int before = Count();
    ReadLines(file, [&](const std::string& line) {
        if (line.find("#EXT") != std::string::npos)
            return;
        std::string name = line;
        if (pls) {
            // A PLS line "File1=song.mp3" yields "song.mp3"; a line without '=', such as a section
            // header, is kept whole and then fails the open check.
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                name = line.substr(equals + 1);
        }
        if (name.empty())
            return;
        // The list may come from another system: its "/" separators become this program's "\".
        for (char& c : name) {
            if (c == '/')
                c = '\\';
        }
        // A relative name is a file beside the list, whatever the current folder is.
        PathBuffer path;
        if (IsAbsoluteName(name)) {
            path.Set(name.c_str());
        } else {
            path.Set(m_dialogFolder.Text());
            if (!path.Append(name.c_str()))
                return;
        }
        if (!FileOpens(path.Text()))
            return;
        PlaylistEntry* entry = Add(view, path.Text());
        // Only an entry that made the list grow can become the first, so a title already listed
        // does not start playing.
        if (!firstAdded && Count() > before)
            firstAdded = entry;
    });
    std::fclose(file);
    AfterAdding(view, firstAdded);
    return true;
}

int Playlist::Remove(int index)
{
    PlaylistEntry* entry = EntryAt(index);
    if (!entry)
        return -1;
    // Removing the current title stops the player first.
    if (entry == m_current) {
        PlayIndex(-1);
        m_current = nullptr;
    }
    Release(entry);
    m_modified = true;
    return index;
}

void Playlist::Clear()
{
    m_player.Close();
    NamedList::Clear();
    m_current = nullptr;
    m_modified = true;
}

bool Playlist::Swap(int i, int j)
{
    if (!NamedList::Swap(i, j))
        return false;
    // Only a swap that happened marks the list modified.
    m_modified = true;
    return true;
}

int Playlist::GetCurrentIndex() const
{
    return m_current ? IndexOf(m_current) : -1;
}

void Playlist::StoreResumePoint()
{
    // With index and position stored, the next Load and PlayNext resume this title from here.
    m_settings->playlistIndex = GetCurrentIndex();
    m_settings->resumePosition = m_player.GetPosition();
}

// Ranks the reported platform and version from 1 to 10, with 0 when the query fails;
// OpenFileDialog uses the explorer-style dialog from rank 6.
int GetWindowsVersion()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(&info))
        return 0;
    if (info.dwPlatformId == VER_PLATFORM_WIN32s)
        return 1;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        // Major 4 minor 0 splits on the low 16 bits of the build number: build 1111 gives 3, build
        // 950 gives 2.
        if (info.dwMajorVersion == 4 && info.dwMinorVersion == 0)
            return (info.dwBuildNumber & 0xFFFF) > 950 ? 3 : 2;
        if (info.dwMajorVersion == 4 && info.dwMinorVersion == 10)
            return 4;
        return 6;
    }
    // The remaining platforms rank by major version alone: 3 gives 7, 4 gives 8, 5 gives 9, later
    // ones 10.
    if (info.dwMajorVersion < 4)
        return 7;
    if (info.dwMajorVersion == 4)
        return 8;
    if (info.dwMajorVersion == 5)
        return 9;
    return 10;
}

bool OpenFileDialog(HWND owner, char* buffer, int bufferSize, const char* filter, const char* defaultExt,
    const char* title, const char* initialFolder)
{
    if (!buffer || bufferSize <= 0)
        return false;
    // Zeroed so the dialog starts with no file name.
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    OPENFILENAMEA dialog;
    std::memset(&dialog, 0, sizeof(dialog));
    const bool explorer = GetWindowsVersion() >= 6;
    // Before the explorer-style dialogs the structure ended before its last three members.
    dialog.lStructSize = explorer ? sizeof(OPENFILENAMEA) : offsetof(OPENFILENAMEA, pvReserved);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter ? filter : "All Files(*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = static_cast<DWORD>(bufferSize);
    dialog.lpstrDefExt = defaultExt;
    dialog.lpstrTitle = title ? title : "Load";
    dialog.lpstrInitialDir = initialFolder ? initialFolder : ".";
    // Only existing files in existing folders can be picked; several at once only with the
    // explorer-style dialog, whose NUL-separated answer is the form AddFiles reads.
    dialog.Flags = OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (explorer)
        dialog.Flags |= OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    return GetOpenFileNameA(&dialog) != FALSE;
}
