#include "fuzz/support/MemoryPack.h"

#include "engine/io/DataStream.h"

#include <algorithm>
#include <cstring>

namespace {

// Larger inputs than this are not made into packs (offsets and sizes are 32-bit).
constexpr size_t kMaxPackBytes = 0x7FFFFF00u;

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void PutU32At(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

} // namespace

MemoryPack::MemoryPack(const uint8_t* data, size_t size)
{
    Build("", {{kEntryName, data, size}});
}

MemoryPack::MemoryPack(const std::string& header, const std::vector<Entry>& entries)
{
    Build(header, entries);
}

void MemoryPack::Build(const std::string& header, const std::vector<Entry>& entries)
{
    std::vector<Entry> kept;
    size_t total = 0;
    for (const Entry& entry : entries) {
        if (entry.size > 0)
            kept.push_back(entry);
        total += entry.size + 4;
    }
    if (total > kMaxPackBytes)
        return;
    // The directory as a stored chunk: the header record (its name and the count), then a record
    // per entry (a plain block at its offset); then the data area.
    const size_t records = kept.size() + 1;
    std::vector<uint8_t> directory(records * ResourcePack::kRecordSize, 0);
    std::memcpy(directory.data(), header.data(), std::min<size_t>(header.size(), 22));
    PutU32At(directory, 24, uint32_t(kept.size()));
    std::vector<uint8_t> area;
    for (size_t i = 0; i < kept.size(); ++i) {
        const size_t record = (i + 1) * ResourcePack::kRecordSize;
        std::memcpy(
            directory.data() + record, kept[i].name.data(), std::min<size_t>(kept[i].name.size(), 22));
        PutU32At(directory, record + 28, uint32_t(area.size()));
        PutU32(area, uint32_t(kept[i].size));
        area.insert(area.end(), kept[i].data, kept[i].data + kept[i].size);
    }
    m_bytes.push_back(1);
    PutU32(m_bytes, uint32_t(directory.size()));
    PutU32(m_bytes, uint32_t(directory.size()));
    m_bytes.insert(m_bytes.end(), directory.begin(), directory.end());
    m_bytes.insert(m_bytes.end(), area.begin(), area.end());
    m_block.data = m_bytes.data();
    m_block.size = int32_t(m_bytes.size());
    m_open = m_pack.Open(nullptr, DataStream::ModeMemory, &m_block);
}

MemoryPack::~MemoryPack()
{
    m_block.data = nullptr; // the bytes belong to m_bytes (the pack, declared later, goes first)
}
