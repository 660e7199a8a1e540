#pragma once
// The one reader and writer of raw bytes below the pack reader and the settings and region files.
// It reads a caller's memory block, a file or a resource of the program with the same calls,
// knows the two stored block forms (the plain length-prefixed block and the packed chunk, which
// may be DEFLATE-compressed) and reads TGA images whole. Every size read from the data is checked
// against the bytes that are really there before anything is allocated or read.

#include "engine/io/DataBlock.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

// A TGA file as stored: the 18 header fields, the colour map and the pixel bytes (not decoded).
struct TgaImage {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapFirst = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
    int32_t pixelByteCount = 0; // after the colour map, at most what the header's pixels can take
    std::vector<uint8_t> pixels;
    int32_t colourMapByteCount = 0;
    std::vector<uint8_t> colourMap;
};

class DataStream {
public:
    enum State { StateClosed = 0, StateReading = 1, StateWriting = 2 };
    enum Mode { ModeNone = 0, ModeMemory = 1, ModeFile = 2, ModeResource = 3 };

    DataStream();
    virtual ~DataStream();
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    // Clears every field without closing anything.
    void Init();
    // Closes first. Mode 1 reads block in place (the memory is not owned); mode 2 opens the file
    // name; mode 3 the program resource name of resourceType (RT_RCDATA when null).
    bool Open(const char* name, int mode, const DataBlock* block = nullptr, LPCSTR resourceType = nullptr);
    bool OpenResource(const char* name, LPCSTR type);
    // Creates or truncates the file for writing (reads fail on such a stream).
    bool OpenForWrite(const char* path);
    // Bytes written, or -1.
    int Write(const void* data, int length);
    void Close();

    int GetState() const { return m_state; }
    int GetMode() const { return m_mode; }

    // Memory: all length bytes or nothing (-1, the cursor stays). File: the bytes read (fewer at
    // the end). Closed or writing: -1.
    int Read(void* destination, int length);
    long Tell() const;
    // origin 0 from the start, 1 from the cursor, 2 from the end. Memory streams move the cursor
    // anywhere; a read from outside the data is refused. Returns the new position, or -1.
    long Seek(long offset, int origin);
    // Memory: the size; file: the end position (-1 when it cannot be read); closed: 0.
    long GetSize();

    // A plain block (u32 length, then the bytes); none for length 0, a length above maxSize or a
    // short read.
    DataBlockPtr ReadPlainBlock(uint32_t maxSize = UINT32_MAX);
    // A packed chunk (present byte, u32 size, u32 stored size, the bytes: raw when both sizes are
    // equal, else raw DEFLATE); none for present 0, a size above maxSize (refused before anything
    // is read or inflated) or a chunk that does not read or decode.
    DataBlockPtr ReadPackChunk(uint32_t maxSize = UINT32_MAX);
    // From the start to the end into block (replacing its bytes); on a short read the block stays
    // as it was and false comes back.
    bool ReadAllInto(DataBlock& block);
    // As ReadAllInto into a new block, for data of a kind that holds at most maxSize bytes:
    // nullptr when memory fails, an empty block (size 0, no data) when the stream could not be
    // read or holds more than maxSize (refused before anything is allocated or read).
    DataBlockPtr ReadAll(int64_t maxSize);
    // A whole TGA image (colour-map types and image types as the readers accept them), or none.
    // Of what follows the colour map, no more is read than the header's image can take.
    std::unique_ptr<TgaImage> ReadTga();

private:
    // Bytes from the position to the end; -1 when unknown.
    int64_t Remaining();
    bool ReadExact(void* destination, int64_t length);
    bool ReadU32(uint32_t* value);

    int m_state;
    int m_mode;
    int m_file;
    const uint8_t* m_memory;
    int64_t m_cursor; // memory modes: offset from m_memory, anywhere after a Seek
    int64_t m_size;
};
