#include "engine/io/ReplacingFile.h"

#include <windows.h>

#include <cerrno>
#include <climits>

ReplacingFile::ReplacingFile(const char* target)
{
    if (!target || !*target)
        return;
    m_target = target;
    m_temporary = m_target + ".new";
    const int flags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
    m_file = _open(m_temporary.c_str(), flags, _S_IREAD | _S_IWRITE);
    // Something already has the name: what an interrupted save left, or anything else. Removing
    // it takes a link away, not what it points at; a folder there stays and the save fails.
    if (m_file < 0 && errno == EEXIST && DeleteFileA(m_temporary.c_str()))
        m_file = _open(m_temporary.c_str(), flags, _S_IREAD | _S_IWRITE);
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
    const bool closed = _close(m_file) == 0;
    m_file = -1;
    if (m_failed || !closed
        || !MoveFileExA(
            m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(m_temporary.c_str());
        return false;
    }
    m_temporary.clear();
    return true;
}

void ReplacingFile::Discard()
{
    if (m_file < 0)
        return;
    _close(m_file);
    m_file = -1;
    DeleteFileA(m_temporary.c_str());
}
