/*
 * Loads a pack's directory once at open, then serves entries by name from the same stream. Open
 * swaps the extension, opens the stream and has ReadDirectory read and check the first packed
 * chunk, keeping count + 1 records. The stream position after that chunk is the base that entry
 * offsets count from. ReadEntry finds a record, seeks to base plus offset and keeps one block
 * until the next read, release, open or destruction. Probe runs the same directory read on a
 * stream of its own.
 */
#include "engine/io/ResourcePack.h"

#include "engine/io/FileKind.h"
#include "engine/io/PathBuffer.h"

#include <cstring>

namespace {

// The top byte is widened to uint32_t before its shift, so a byte of 0x80 or more does not shift
// into an int's sign bit.
int32_t ReadI32(const uint8_t* p)
{
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

uint32_t ReadU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A record's name as a string: the bytes before the first NUL, at most 23 of them, so a name
// without its NUL never runs into the next record.
std::string RecordName(const uint8_t* record)
{
    const char* name = reinterpret_cast<const char*>(record);
    return std::string(name, strnlen(name, ResourcePack::kNameBytes));
}

// The directory of a stream positioned at its start: its header checked against path, its count
// valid and all its records present. Empty on failure.
std::vector<uint8_t> ReadDirectory(DataStream& stream, const char* path, uint8_t* mask, int* count)
{
    // The read is capped at kMaxRecords records' worth of bytes.
    DataBlockPtr chunk = stream.ReadPackChunk(ResourcePack::kMaxRecords * ResourcePack::kRecordSize);
    if (!chunk || chunk->size < ResourcePack::kRecordSize)
        return {};
    if (!ResourcePack::CheckHeader(path, chunk->data, mask))
        return {};
    const int32_t entries = ReadI32(chunk->data + 24);
    // This is worked in 64 bits so a huge count cannot overflow. For example, 3 entries need (3 +
    // 1) * 40 = 160 bytes, so a 150-byte chunk is refused.
    const int64_t needed = (static_cast<int64_t>(entries) + 1) * ResourcePack::kRecordSize;
    if (entries < 0 || needed > chunk->size)
        return {};
    *count = entries;
    return std::vector<uint8_t>(chunk->data, chunk->data + needed);
}

} // namespace

ResourcePack::ResourcePack() : m_count(0), m_currentIndex(0), m_base(0) { }

ResourcePack::~ResourcePack()
{
    ReleaseAll();
}

void ResourcePack::ReleaseAll()
{
    m_current.reset();
    m_currentIndex = 0;
    m_directory.clear();
    m_count = 0;
    m_stream.Close();
    m_base = 0;
}

bool ResourcePack::Open(const char* path, int mode, const DataBlock* block)
{
    ReleaseAll();
    PathBuffer packPath;
    packPath.Set(path);
    packPath.ReplaceExtensionByKind(FileKindPack);
    if (!m_stream.Open(path ? packPath.Text() : nullptr, mode, block))
        return false;
    int count = 0;
    std::vector<uint8_t> directory = ReadDirectory(m_stream, path, nullptr, &count);
    if (directory.empty()) {
        m_stream.Close();
        return false;
    }
    m_directory.swap(directory);
    m_count = count;
    // The data area begins right after the directory chunk.
    m_base = m_stream.Tell();
    return true;
}

int ResourcePack::FindEntry(const char* name) const
{
    // Index 0 is the header record, so the search starts at 1 and 0 is free to mean none.
    if (!name || m_stream.GetState() != DataStream::StateReading)
        return 0;
    for (int i = 1; i <= m_count; ++i) {
        const uint8_t* record = &m_directory[static_cast<size_t>(i) * kRecordSize];
        if (lstrcmpiA(RecordName(record).c_str(), name) == 0)
            return i;
    }
    return 0;
}

DataBlock* ResourcePack::ReadEntry(const char* name, uint32_t maxSize)
{
    // The previous entry is deleted first, so it is gone even when the name is not found.
    ReleaseEntry(true);
    const int index = FindEntry(name);
    if (!index)
        return nullptr;
    const uint8_t* record = &m_directory[static_cast<size_t>(index) * kRecordSize];
    const int64_t position = static_cast<int64_t>(m_base) + ReadU32(record + 28);
    // For example, a base of 200 and an offset of 1000 seek to 1200. A stream that lands anywhere
    // else yields no entry.
    if (m_stream.Seek(static_cast<long>(position), 0) != position)
        return nullptr;
    m_current = record[23] ? m_stream.ReadPackChunk(maxSize) : m_stream.ReadPlainBlock(maxSize);
    if (m_current)
        m_currentIndex = index;
    return m_current.get();
}

DataBlockPtr ResourcePack::ReleaseEntry(bool deleteIt)
{
    // Moving the block out leaves the pack without a current entry, whether it is deleted or
    // handed back.
    DataBlockPtr block = std::move(m_current);
    m_currentIndex = 0;
    if (deleteIt)
        block.reset();
    return block;
}

bool ResourcePack::Probe(const char* path, uint8_t* mask)
{
    DataStream stream;
    if (!path || !stream.Open(path, DataStream::ModeFile))
        return false;
    int count = 0;
    return !ReadDirectory(stream, path, mask, &count).empty();
}

bool ResourcePack::CheckHeader(const char* path, const uint8_t* directory, uint8_t* mask)
{
    if (!directory)
        return false;
    // The mask byte is set before the name check, so it is reported even when that check fails.
    if (mask)
        *mask = directory[23];
    const std::string name = RecordName(directory);
    if (name.empty() || !path)
        return true;
    PathBuffer stem;
    stem.Set(path);
    return _strnicmp(name.c_str(), stem.GetStem(false), kNameCompareLength) == 0;
}

std::string ResourcePack::HeaderName() const
{
    return m_directory.empty() ? std::string() : RecordName(m_directory.data());
}

std::string ResourcePack::EntryName(int index) const
{
    if (index < 1 || index > m_count)
        return std::string();
    return RecordName(&m_directory[static_cast<size_t>(index) * kRecordSize]);
}
