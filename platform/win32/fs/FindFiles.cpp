// Directory search: FindFirstFileA, FindNextFileA, FindClose.

#include "platform/win32/HostPath.h"
#include "platform/win32/fs/Win32Errors.h"

#include <errhandlingapi.h>
#include <winbase.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// One matching folder entry: its name, used for sorting, and the find data that Describe built for
// it.
struct Match {
    std::string name;
    WIN32_FIND_DATAA data;
};

// All matches of one FindFirstFileA call, sorted. next is the index FindNextFileA returns next.
// The HANDLE given to the caller is a pointer to one of these.
struct Search {
    std::vector<Match> matches;
    size_t next = 0;
};

// The mutex guards g_searches, which holds every Search handed out and not yet closed;
// FindNextFileA and FindClose reject any pointer that is not in the set.
std::mutex g_searchesMutex;
std::set<Search*> g_searches;

// Only A to Z are folded; every other byte, including non-ASCII, compares as it is.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" any run of characters, "?" any one character; letters without regard to case.
bool WildcardMatch(const char* name, const char* pattern)
{
    // starPattern is the pattern just past the latest '*', and starName is where that star's run
    // currently ends. On a mismatch the star absorbs one more name character and matching restarts
    // from there; only the latest star is ever retried.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && FoldAscii(*pattern) == FoldAscii(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Once the name is used up, trailing stars match nothing and anything else left fails: "abc"
    // matches "abc*" but not "abc?".
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool NameMatches(const std::string& name, const std::string& pattern)
{
    if (WildcardMatch(name.c_str(), pattern.c_str()))
        return true;
    // As on Windows, a final ".*" also matches a name without any dot ("*.*" matches everything).
    const size_t n = pattern.size();
    // Example: "a.*" against "a" fails the plain match; the pattern ends in ".*" and "a" has no
    // dot, so "a" is retried against "a" and matches.
    if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return WildcardMatch(name.c_str(), pattern.substr(0, n - 2).c_str());
    return false;
}

FILETIME ToFileTime(const timespec& time)
{
    // FILETIME counts 100 ns ticks from 1601, so the epoch gap is added in seconds before scaling
    // by 10^7; a tv_nsec of 250 adds 2 ticks.
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    const unsigned long long ticks
        = static_cast<unsigned long long>(time.tv_sec + kSecondsFrom1601To1970) * 10000000ULL
        + static_cast<unsigned long long>(time.tv_nsec / 100);
    return FILETIME {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Fills find data from lstat. A symbolic link is described by its target when stat succeeds,
// otherwise by the link itself, and is flagged as a reparse point either way.
bool Describe(const std::string& hostPath, const std::string& name, WIN32_FIND_DATAA* data)
{
    struct stat link;
    if (lstat(hostPath.c_str(), &link) != 0)
        return false;
    struct stat info = link;
    const bool isLink = S_ISLNK(link.st_mode);
    if (isLink && stat(hostPath.c_str(), &info) != 0)
        info = link;
    std::memset(data, 0, sizeof(*data));
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    // Read-only is reported only for non-folders that lack the owner write bit.
    if (!S_ISDIR(info.st_mode) && !(info.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands alone, used only when no other attribute applies.
    data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = ToFileTime(info.st_ctim);
    data->ftLastAccessTime = ToFileTime(info.st_atim);
    data->ftLastWriteTime = ToFileTime(info.st_mtim);
    // Folders report size 0; the 64-bit size is split across the high and low words.
    const unsigned long long size = S_ISDIR(info.st_mode) ? 0 : static_cast<unsigned long long>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // The terminating NUL is copied too; the caller skips names of MAX_PATH or more, so this fits
    // cFileName.
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

// Orders names by folded unsigned bytes, with a shorter prefix first: "a" sorts before "B". Names
// that fold equal, such as "A" and "a", fall back to exact byte order, so the sort is
// deterministic.
bool FoldedLess(const Match& a, const Match& b)
{
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(FoldAscii(a.name[i]));
        const unsigned char y = static_cast<unsigned char>(FoldAscii(b.name[i]));
        if (x != y)
            return x < y;
    }
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

} // namespace

// The whole folder is read and filtered here, so later changes to it are not seen by
// FindNextFileA. The first match is returned at once.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string text = pattern;
    // The split is at the last slash or backslash: "logs\*.txt" gives folder "logs\" and pattern
    // "*.txt". A pattern ending in a separator leaves an empty name pattern and fails with
    // ERROR_FILE_NOT_FOUND.
    const size_t split = text.find_last_of("\\/");
    const std::string folderPart = split == std::string::npos ? std::string() : text.substr(0, split + 1);
    const std::string namePattern = split == std::string::npos ? text : text.substr(split + 1);
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    // The trailing '/' lets folder + name form each entry's path; an empty folder means the
    // current one.
    std::string folder = folderPart.empty() ? std::string() : platform::HostPath(folderPart);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        const int error = errno;
        // A missing folder, or a non-folder in the path, is ERROR_PATH_NOT_FOUND; every other
        // errno goes through Win32ErrorFromErrno.
        SetLastError(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : platform::Win32ErrorFromErrno(error, folder));
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<Search>();
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Names too long for cFileName are skipped. Entries such as "." and ".." are kept whenever
        // the pattern matches them.
        if (name.size() >= MAX_PATH || !NameMatches(name, namePattern))
            continue;
        Match match;
        match.name = name;
        // An entry that cannot be lstat'ed, for example one removed since readdir, is silently
        // dropped.
        if (Describe(folder + name, name, &match.data))
            search->matches.push_back(match);
    }
    closedir(dir);
    if (search->matches.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->matches.begin(), search->matches.end(), FoldedLess);
    *data = search->matches[0].data;
    // Entry 0 has already been returned, so FindNextFileA starts at 1.
    search->next = 1;
    // The lock covers only registration. release hands ownership to the caller's handle until
    // FindClose deletes it.
    std::lock_guard<std::mutex> lock(g_searchesMutex);
    g_searches.insert(search.get());
    return search.release();
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data)
{
    // The lock is held across the lookup and the advance, so a concurrent FindClose cannot delete
    // the Search in between.
    std::lock_guard<std::mutex> lock(g_searchesMutex);
    Search* search = static_cast<Search*>(handle);
    // A null data pointer is reported as ERROR_INVALID_PARAMETER ahead of any handle check.
    if (!data || !g_searches.count(search)) {
        SetLastError(data ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // After the last match, this and every later call fails with ERROR_NO_MORE_FILES.
    if (search->next >= search->matches.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->matches[search->next++].data;
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_searchesMutex);
    Search* search = static_cast<Search*>(handle);
    // erase returns 0 for an unknown or already closed handle, so closing twice fails instead of
    // deleting twice.
    if (!g_searches.erase(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete search;
    return TRUE;
}
