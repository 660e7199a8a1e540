#pragma once
// Bytes as the entries of a resource pack held in memory, so that the readers that take their
// data from pack entries (pictures of the GUI, the region cache, text tables, model packages)
// read a harness's input the way they read an installed file.

#include "engine/io/DataBlock.h"
#include "engine/io/ResourcePack.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MemoryPack {
public:
    static constexpr const char* kEntryName = "Entry";

    struct Entry {
        std::string name; // at most 22 characters
        const uint8_t* data;
        size_t size; // 0: the entry is left out (an empty plain block reads as none)
    };

    // A pack whose entry kEntryName holds data as a plain block (none for size 0).
    MemoryPack(const uint8_t* data, size_t size);
    // A pack with the header name (empty: no name check) and the entries as plain blocks.
    MemoryPack(const std::string& header, const std::vector<Entry>& entries);
    ~MemoryPack();
    MemoryPack(const MemoryPack&) = delete;
    MemoryPack& operator=(const MemoryPack&) = delete;

    // The pack, open; null when the bytes do not fit a pack entry.
    ResourcePack* Pack() { return m_open ? &m_pack : nullptr; }

private:
    void Build(const std::string& header, const std::vector<Entry>& entries);

    std::vector<uint8_t> m_bytes;
    DataBlock m_block; // points into m_bytes, which it does not own
    ResourcePack m_pack;
    bool m_open = false;
};
