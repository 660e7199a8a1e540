/*
 * Reads a name either from a resource pack entry loaded into memory or directly through the
 * stream. The pack is remembered only once an entry was read, so the destructor gives an entry
 * back only then.
 */
#include "ui/toolkit/NamedSource.h"

#include <climits>

NamedSource::~NamedSource()
{
    m_stream.Close();
    if (m_pack)
        m_pack->ReleaseEntry(true);
}

bool NamedSource::Open(const char* name, int mode, ResourcePack* pack)
{
    if (!name)
        return false;
    if (!pack)
        return m_stream.Open(name, mode);
    const DataBlock* entry = pack->ReadEntry(name);
    if (!entry)
        return false;
    m_pack = pack;
    return m_stream.Open(nullptr, DataStream::ModeMemory, entry);
}

bool NamedSource::ReadExact(void* destination, int64_t length)
{
    auto* out = static_cast<uint8_t*>(destination);
    while (length > 0) {
        // Read takes an int count, so longer lengths go in pieces of at most INT_MAX; a short read
        // of any piece fails the whole call.
        const int chunk = int(length > INT_MAX ? INT_MAX : length);
        if (m_stream.Read(out, chunk) != chunk)
            return false;
        out += chunk;
        length -= chunk;
    }
    return true;
}

int64_t NamedSource::Remaining()
{
    const long position = m_stream.Tell();
    const long size = m_stream.GetSize();
    if (position < 0 || size < 0 || size < position)
        return -1;
    return int64_t(size) - position;
}
