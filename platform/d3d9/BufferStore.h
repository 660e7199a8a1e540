#pragma once
// The memory of a vertex or index buffer and what of it changed since the backend last uploaded
// it. Locks hand out pointers into this memory; nested locks are counted as Direct3D does.

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace platform::d3d9 {

struct BufferStore {
    explicit BufferStore(UINT size) : bytes(size, 0), dirtyEnd(size) { }

    // Lock(offset, size 0 = to the end, ...): D3DERR_INVALIDCALL for a range outside the buffer.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    UINT Size() const { return static_cast<UINT>(bytes.size()); }
    bool IsDirty() const { return dirtyBegin < dirtyEnd; }
    // Called by the backend once it took the changed bytes.
    void MarkUploaded()
    {
        dirtyBegin = dirtyEnd = 0;
        discarded = false;
    }

    std::vector<uint8_t> bytes;
    // Raised by every lock that may write and by its unlock: what was worked out from the bytes
    // under an older generation may be stale.
    unsigned long long generation = 0;
    UINT locks = 0;
    UINT dirtyBegin = 0; // changed range [dirtyBegin, dirtyEnd)
    UINT dirtyEnd;
    bool discarded = false; // the whole buffer was given up (D3DLOCK_DISCARD)

private:
    UINT m_lockBegin = 0;
    UINT m_lockEnd = 0;
    bool m_writes = false;
};

} // namespace platform::d3d9
