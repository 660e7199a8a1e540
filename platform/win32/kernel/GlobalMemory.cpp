// Movable and fixed memory blocks. A fixed block's handle is its memory; a movable block's handle
// is a token that GlobalLock turns into its memory. Every live handle is known, so a stale or
// foreign handle is refused instead of touching memory.

#include <errhandlingapi.h>
#include <winbase.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Block {
    void* memory = nullptr;
    SIZE_T size = 0;
    bool movable = false;
    unsigned lockCount = 0;
};

std::mutex g_mutex;
std::map<HGLOBAL, Block>& Blocks()
{
    static auto* blocks = new std::map<HGLOBAL, Block>(); // outlives every global that frees a block
    return *blocks;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // One byte at least, so that every block has its own address.
    void* memory
        = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block block;
    block.memory = memory;
    block.size = bytes;
    block.movable = (flags & GMEM_MOVEABLE) != 0;
    HGLOBAL handle = memory;
    if (block.movable) {
        handle = std::malloc(1); // a token no other block can have
        if (!handle) {
            std::free(memory);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    Blocks()[handle] = block;
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (it->second.movable)
        ++it->second.lockCount;
    return it->second.memory;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (it->second.lockCount > 0 && --it->second.lockCount > 0)
        return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    std::free(it->second.memory);
    if (it->second.movable)
        std::free(handle);
    Blocks().erase(it);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return it->second.size;
}
