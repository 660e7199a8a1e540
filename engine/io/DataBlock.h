#pragma once
// A block of bytes read from a stream or a pack: size bytes followed by one 0 byte, so text
// entries can be used as C strings. Whoever holds the pointer owns the block.

#include <cstdint>
#include <memory>

struct DataBlock {
    int32_t size = 0;
    uint8_t* data = nullptr; // size + 1 bytes, data[size] == 0; null only in an empty result

    DataBlock() = default;
    ~DataBlock();
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;

    // A block of size bytes plus the terminating 0, or nullptr when size is negative, does not fit
    // a block, or memory fails. The bytes before the terminator are not cleared.
    static std::unique_ptr<DataBlock> Allocate(int64_t size);
};

typedef std::unique_ptr<DataBlock> DataBlockPtr;
