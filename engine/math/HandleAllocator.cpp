/*
 * Forwards each request to one shared Loki small-object allocator, created on first use; a block
 * must be freed with the same size it was allocated with.
 */
#include "engine/math/HandleAllocator.h"

#include <loki/Singleton.h>
#include <loki/SmallObj.h>

namespace {

typedef Loki::AllocatorSingleton<Loki::SingleThreaded, 4096, 256, 4, Loki::NoDestroy> CountAllocator;

} // namespace

namespace HandleAllocator {

void* Allocate(std::size_t size)
{
    // true makes Loki throw std::bad_alloc on failure instead of returning null.
    return CountAllocator::Instance().Allocate(size, true);
}

void Deallocate(void* block, std::size_t size)
{
    CountAllocator::Instance().Deallocate(block, size);
}

} // namespace HandleAllocator
