#include "engine/io/ReplacingFile.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// How many names a writer tries for its temporary before it gives up.
constexpr int kNameAttempts = 8;

// Whether a folder entry is a temporary of the target whose last component is base: base + ".new"
// (what an older version wrote) or base + ".new." and a writer's own part.
bool IsTemporaryOf(const char* entry, const std::string& base)
{
    if (std::strlen(entry) < base.size() || _strnicmp(entry, base.c_str(), base.size()) != 0)
        return false;
    const char* suffix = entry + base.size();
    return _stricmp(suffix, ".new") == 0 || _strnicmp(suffix, ".new.", 5) == 0;
}

// Removes the temporaries beside target that no writer holds any more: those of writers killed
// before they could rename or remove theirs, which would otherwise stay for good, one per killed
// writer. A temporary is removed only while this writer holds its lock, so its own writer cannot
// be alive: a live writer either holds the lock itself or, having made its file a moment ago and
// found it locked or gone, leaves it and takes another name.
void RemoveDeadTemporaries(const std::string& target)
{
    const size_t slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = target.substr(folder.size());
    if (base.empty())
        return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((target + ".new*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsTemporaryOf(found.cFileName, base))
            continue;
        const std::string path = folder + found.cFileName;
        // A link is no writer's temporary (writers make theirs new): removing it takes the link
        // away, not what it points at. A folder stays.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            DeleteFileA(path.c_str());
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const int file = _open(path.c_str(), _O_RDWR | _O_BINARY);
        if (file < 0)
            continue;
        if (_locking(file, _LK_NBLCK, 1) == 0)
            DeleteFileA(path.c_str());
        _close(file);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace

ReplacingFile::ReplacingFile(const char* target)
{
    if (!target || !*target)
        return;
    m_target = target;
    RemoveDeadTemporaries(m_target);
    static std::atomic<unsigned> s_count {0};
    const std::string prefix = m_target + ".new." + std::to_string(GetCurrentProcessId()) + ".";
    for (int attempt = 0; attempt < kNameAttempts && m_file < 0; ++attempt) {
        m_temporary = prefix + std::to_string(s_count++);
        const int file
            = _open(m_temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        // The name is taken (by what a killed process of the same id left, or by anything planted
        // there, which is never opened): the next one.
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            break;
        // Between making its file and locking it, another writer clearing dead temporaries may
        // have found the file unlocked: it holds the lock then and removes the file, or has
        // removed it already. The file is left to it and another name taken. Where the folder
        // knows no locks at all, nobody can tell a dead temporary from a live one, so nobody
        // removes one, and the save goes on without the lock.
        const bool takenAway = _locking(file, _LK_NBLCK, 1) != 0 && errno == EACCES;
        if (takenAway || GetFileAttributesA(m_temporary.c_str()) == INVALID_FILE_ATTRIBUTES) {
            _close(file);
            continue;
        }
        m_file = file;
    }
    if (m_file < 0)
        m_temporary.clear();
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Write(const void* data, size_t length)
{
    if (m_file < 0 || m_failed)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const unsigned int part = length > INT_MAX ? INT_MAX : static_cast<unsigned int>(length);
        if (_write(m_file, bytes, part) != static_cast<int>(part)) {
            m_failed = true;
            return false;
        }
        bytes += part;
        length -= part;
    }
    return true;
}

bool ReplacingFile::Commit()
{
    if (m_file < 0)
        return false;
    // Renamed while still open, and so locked: closed first, the temporary would look like a killed
    // writer's to another writer of the target, which could remove it before the rename. Every
    // write was checked as it was made, and the rename puts the bytes on disk first
    // (MOVEFILE_WRITE_THROUGH), so the close after it has nothing left to report.
    if (m_failed
        || !MoveFileExA(
            m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return false;
    }
    _close(m_file);
    m_file = -1;
    m_temporary.clear();
    return true;
}

void ReplacingFile::Discard()
{
    if (m_file < 0)
        return;
    // Removed before it is closed, while its lock still says that its writer is alive.
    DeleteFileA(m_temporary.c_str());
    _close(m_file);
    m_file = -1;
}
