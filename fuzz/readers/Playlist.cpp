// The music lists: "Musics.txt" as the playlist loads it, and a list imported from the import
// dialog as an m3u list (read as a txt list is) and as a pls list (the dialog answered by the
// layer's test hook), each read from a file in a folder of the harness's own that holds one music
// file, "a.wav". Every entry must be a path the list file can hold (4 to kMaxLine characters, no
// line end) in the list's normal form, and a list holds at most kMaxEntries; an imported entry
// must name a file that opens, and no file twice; and the list saved and loaded again must come
// back the same. Nothing is played: the filter graph is never made (see __wrap_CoCreateInstance).

#include "ui/app/Playlist.h"
#include "platform/win32/HostPath.h"

#include <dshow.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "playlist: %s\n", what.c_str());
    std::abort();
}

const char* const kFiles[] = {"Musics.txt", "list.m3u", "list.PLS", "saved.txt", "saved.txt.new", "a.wav"};

// The folder (host form), made on the first input and removed at exit.
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tidemere-playlist-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        static std::string removed;
        removed = pattern;
        std::atexit([] {
            for (const char* name : kFiles)
                std::remove((removed + "/" + name).c_str());
            rmdir(removed.c_str());
        });
        FILE* music = std::fopen((pattern + "/a.wav").c_str(), "wb");
        if (!music || std::fclose(music) != 0)
            std::abort();
        return pattern;
    }();
    return folder;
}

std::string Windows(const char* name)
{
    return platform::WindowsPath(Folder() + "/" + name);
}

void Write(const char* name, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen((Folder() + "/" + name).c_str(), "wb");
    if (!file)
        std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        std::abort();
}

std::vector<std::string> Names(const Playlist& list)
{
    if (list.Count() > Playlist::kMaxEntries)
        Fail("more entries than a list holds");
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        const char* name = list.EntryAt(i)->Name();
        if (!name)
            Fail("an entry without a path");
        const size_t length = std::strlen(name);
        if (length < 4 || length > size_t(Playlist::kMaxLine) || std::strchr(name, '\n')
            || name[length - 1] == '\r')
            Fail(std::string("an entry the list file cannot hold: ") + name);
        if (PlaylistEntry::NormalPath(name) != name)
            Fail(std::string("an entry not in the normal form: ") + name);
        names.push_back(name);
    }
    return names;
}

// Saved and loaded again, the list must hold the same paths.
void CheckSaved(Playlist& list)
{
    const std::vector<std::string> names = Names(list);
    if (!list.Save(Windows("saved.txt").c_str()))
        Fail("the list cannot be saved");
    Playlist again;
    if (!again.Load(Windows("saved.txt").c_str()) || Names(again) != names)
        Fail("the saved list loads otherwise");
}

void Import(const char* name)
{
    Playlist list;
    setenv("TM_FILE_DIALOG_ANSWER", Windows(name).c_str(), 1);
    const bool imported = list.Import(nullptr);
    unsetenv("TM_FILE_DIALOG_ANSWER");
    if (!imported)
        Fail("an imported list that exists is not read");
    std::set<std::string> keys;
    for (const std::string& path : Names(list)) {
        FILE* file = fopen(path.c_str(), "rb");
        if (!file)
            Fail("an imported entry names no file: " + path);
        std::fclose(file);
        if (!keys.insert(PlaylistEntry::PathKey(path.c_str())).second)
            Fail("a file imported twice: " + path);
    }
    CheckSaved(list);
}

} // namespace

// The player's filter graph, linked in place of the layer's (the harness is linked with
// --wrap=CoCreateInstance): no class is offered, so a title never plays and the player stays
// stopped.
STDAPI __wrap_CoCreateInstance(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* object)
{
    if (object)
        *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Write("Musics.txt", data, size);
    Playlist list;
    if (!list.Load(Windows("Musics.txt").c_str()))
        Fail("a list file that exists is not read");
    CheckSaved(list);

    for (const char* name : {"list.m3u", "list.PLS"}) {
        Write(name, data, size);
        Import(name);
    }
    return 0;
}
