#pragma once
// Bytes as the one entry of a resource pack held in memory, so that the readers that take their
// data from a pack entry (pictures of the GUI, the region cache) read a harness's input the way
// they read an installed file.

#include "engine/io/DataBlock.h"
#include "engine/io/ResourcePack.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class MemoryPack {
public:
    static constexpr const char* kEntryName = "Entry";

    // A pack whose entry kEntryName holds data as a plain block (none for size 0).
    MemoryPack(const uint8_t* data, size_t size);
    ~MemoryPack();
    MemoryPack(const MemoryPack&) = delete;
    MemoryPack& operator=(const MemoryPack&) = delete;

    // The pack, open; null when the bytes do not fit a pack entry.
    ResourcePack* Pack() { return m_open ? &m_pack : nullptr; }

private:
    std::vector<uint8_t> m_bytes;
    DataBlock m_block; // points into m_bytes, which it does not own
    ResourcePack m_pack;
    bool m_open = false;
};
