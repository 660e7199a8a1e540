#pragma once
// Where the GUI's pictures and the region cache come from: an entry of a resource pack when a
// pack is given, otherwise a loose file or a resource of the program (the stream mode).

#include "engine/io/DataStream.h"
#include "engine/io/ResourcePack.h"

#include <cstdint>

class NamedSource {
public:
    NamedSource() = default;
    // Gives the pack entry back to the pack (freed) and closes the stream.
    ~NamedSource();
    NamedSource(const NamedSource&) = delete;
    NamedSource& operator=(const NamedSource&) = delete;

    // With a pack the entry name is read whole and streamed from memory; without one, name is
    // opened with DataStream::Open in mode (DataStream::ModeFile or DataStream::ModeResource).
    bool Open(const char* name, int mode, ResourcePack* pack);

    DataStream& Stream() { return m_stream; }
    // All length bytes, or false.
    bool ReadExact(void* destination, int64_t length);
    // Bytes from the position to the end; -1 when unknown.
    int64_t Remaining();

private:
    DataStream m_stream;
    ResourcePack* m_pack = nullptr;
};
