#pragma once
// A resource pack ("kmf", file kind 125): named entries behind a directory that is loaded once
// at open. Layout (little-endian, no alignment): the directory as one packed chunk, then the data
// area from which entry offsets count. The directory is count + 1 records of 40 bytes:
//
//   record 0, the header:  name (bytes 0-22, NUL-terminated, at most 22 characters: the pack's
//                          file stem, or empty to switch the name check off), mask byte (23),
//                          count int32 (24-27), zeros (28-39)
//   records 1..count:      name (0-22, as above), packed flag (23), zeros (24-27),
//                          offset u32 from the data area (28-31), zeros (32-39)
//
// An entry is a packed chunk when its flag is set, otherwise a plain block.

#include "engine/io/DataBlock.h"
#include "engine/io/DataStream.h"

#include <cstdint>
#include <string>
#include <vector>

class ResourcePack {
public:
    static constexpr int kRecordSize = 40;
    static constexpr int kNameBytes = 23; // a name and its NUL
    static constexpr int kNameCompareLength = 22;
    // No pack the program reads comes near these: a directory of more records, or an entry that
    // would expand to more bytes than the largest picture the texture readers take, is refused
    // before anything is read or inflated for it.
    static constexpr uint32_t kMaxRecords = 65536;
    static constexpr uint32_t kMaxEntryBytes = 256u << 20;

    ResourcePack();
    virtual ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    // Opens the pack at path with its extension replaced by "kmf" (mode 2 file, 3 program resource)
    // or block (mode 1; path may be null there) and loads the directory. The header name is checked
    // against the stem of path as given. The stream stays open for the entry reads.
    bool Open(const char* path, int mode, const DataBlock* block = nullptr);
    // The index (1..count) of the first entry named name without regard to case; 0 when there is
    // none or no pack is open.
    int FindEntry(const char* name) const;
    // Reads an entry, none when it would hold more than maxSize bytes (a reader passes what it can
    // use). The pack owns the block until the next read, open, release or destruction.
    DataBlock* ReadEntry(const char* name, uint32_t maxSize = kMaxEntryBytes);
    // Gives the current entry up: deleted (deleteIt) or handed to the caller.
    DataBlockPtr ReleaseEntry(bool deleteIt);
    // Opens path as it is (file mode) on its own stream, reads the directory and runs the header
    // check; reports the header's mask byte.
    static bool Probe(const char* path, uint8_t* mask);
    // The header check: reports the mask byte; a non-empty header name must equal the file stem of
    // path in its first 22 characters, without regard to case (no path: no check).
    static bool CheckHeader(const char* path, const uint8_t* directory, uint8_t* mask);

    int Count() const { return m_count; }
    // The header record's name (the pack's own stem, or empty); empty when no pack is open.
    std::string HeaderName() const;
    // The name of entry index (1..count), at most 23 bytes even without its NUL; empty outside.
    std::string EntryName(int index) const;

private:
    void ReleaseAll();

    std::vector<uint8_t> m_directory; // (count + 1) records
    int m_count;
    int m_currentIndex;
    DataBlockPtr m_current;
    DataStream m_stream;
    long m_base;
};
