#include "fuzz/support/MemoryPack.h"

#include "engine/io/DataStream.h"

#include <cstring>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

MemoryPack::MemoryPack(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFF00u)
        return;
    // The directory as a stored chunk: the header record (no name, one entry), then the entry's
    // record (a plain block at offset 0); then the data area.
    std::vector<uint8_t> directory(2 * ResourcePack::kRecordSize, 0);
    directory[24] = 1;
    std::memcpy(directory.data() + ResourcePack::kRecordSize, kEntryName, std::strlen(kEntryName));
    m_bytes.push_back(1);
    PutU32(m_bytes, uint32_t(directory.size()));
    PutU32(m_bytes, uint32_t(directory.size()));
    m_bytes.insert(m_bytes.end(), directory.begin(), directory.end());
    PutU32(m_bytes, uint32_t(size));
    if (size)
        m_bytes.insert(m_bytes.end(), data, data + size);
    m_block.data = m_bytes.data();
    m_block.size = int32_t(m_bytes.size());
    m_open = m_pack.Open(nullptr, DataStream::ModeMemory, &m_block);
}

MemoryPack::~MemoryPack()
{
    m_block.data = nullptr; // the bytes belong to m_bytes (the pack, declared later, goes first)
}
