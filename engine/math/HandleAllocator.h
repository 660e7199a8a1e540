#pragma once
// The small-object allocator behind the handles' count blocks and the counts of RefPtr: Loki's,
// with 4096-byte chunks, objects up to 256 bytes and 4-byte alignment.
//
// It is never destroyed. Globals (the scene, its textures and effects) release handles during
// program exit in an order no one controls; an allocator that died before the last of them would
// hand freed memory back to freed memory. Its chunks stay reachable from static storage until the
// process ends.

#include <cstddef>

namespace HandleAllocator {

void* Allocate(std::size_t size);
void Deallocate(void* block, std::size_t size);

} // namespace HandleAllocator
