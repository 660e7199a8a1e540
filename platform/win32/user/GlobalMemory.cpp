// Movable memory blocks: what the clipboard takes and hands out.

#include <errhandlingapi.h>
#include <winuser.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// The handle given out is the Block's own address; size keeps the requested byte count even when 0
// is asked, for which one byte is allocated.
struct Block {
    SIZE_T size;
    int locks;
    unsigned char* data;
};

std::mutex g_lock;
// Every live handle; a handle not in the set is refused before it is dereferenced, so a freed or
// foreign handle fails with an error.
std::set<Block*> g_blocks;

// Callers must hold g_lock while calling and while using the result.
Block* Find(HGLOBAL memory)
{
    auto* block = static_cast<Block*>(memory);
    return g_blocks.count(block) ? block : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // The allocation happens before the lock is taken, so only the set insertion is serialized.
    auto* block = new Block {bytes, 0, static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1))};
    if (!block->data) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::memset(block->data, 0, bytes);
    std::lock_guard<std::mutex> guard(g_lock);
    g_blocks.insert(block);
    return block;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Block* block = Find(memory);
    if (!block || block->locks == 0) {
        SetLastError(block ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --block->locks;
    // TRUE while locks remain, FALSE once the count falls to 0.
    return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Block* block = Find(memory);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Block* block = Find(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    // The block is freed whatever its lock count.
    g_blocks.erase(block);
    std::free(block->data);
    delete block;
    return nullptr;
}
