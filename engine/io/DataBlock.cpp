/*
 * Allocates byte blocks with a trailing zero byte and frees their data.
 */
#include "engine/io/DataBlock.h"

#include <cstdint>
#include <cstdlib>
#include <new>

DataBlock::~DataBlock()
{
    std::free(data);
}

DataBlockPtr DataBlock::Allocate(int64_t size)
{
    // The bound keeps size within int32_t, with room for the terminator.
    if (size < 0 || size >= INT32_MAX)
        return nullptr;
    DataBlockPtr block(new (std::nothrow) DataBlock());
    if (!block)
        return nullptr;
    block->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 1));
    // On failure the unique_ptr deletes the block; its destructor frees the null data, which free
    // allows.
    if (!block->data)
        return nullptr;
    block->size = static_cast<int32_t>(size);
    block->data[size] = 0;
    return block;
}
