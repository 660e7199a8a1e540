/*
 * Tracks locks on a buffer's bytes. Nested locks widen one pending range, and only the last unlock
 * of a nest that wrote merges that range into the dirty range the backend uploads.
 */
#include "platform/d3d9/BufferStore.h"

#include <algorithm>

namespace platform::d3d9 {

HRESULT BufferStore::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    const UINT total = Size();
    // The check is written so that offset + size cannot overflow. For example, offset 16 with size
    // 0 on a 64-byte buffer locks bytes 16 to 64.
    if (offset > total || (size != 0 && size > total - offset))
        return D3DERR_INVALIDCALL;
    if (size == 0)
        size = total - offset;
    const UINT end = offset + size;
    if (locks == 0) {
        m_lockBegin = offset;
        m_lockEnd = end;
        m_writes = false;
    } else {
        m_lockBegin = std::min(m_lockBegin, offset);
        m_lockEnd = std::max(m_lockEnd, end);
    }
    if (!(flags & D3DLOCK_READONLY)) {
        m_writes = true;
        // The generation also rises at the lock, because the caller may write through the pointer
        // before unlocking.
        ++generation;
    }
    if (flags & D3DLOCK_DISCARD)
        discarded = true;
    ++locks;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock()
{
    if (locks == 0)
        return D3DERR_INVALIDCALL;
    if (--locks == 0 && m_writes) {
        ++generation;
        // A second write before an upload widens the dirty range to cover both writes; for
        // example, [0,16) and [32,48) become [0,48).
        if (IsDirty()) {
            dirtyBegin = std::min(dirtyBegin, m_lockBegin);
            dirtyEnd = std::max(dirtyEnd, m_lockEnd);
        } else {
            dirtyBegin = m_lockBegin;
            dirtyEnd = m_lockEnd;
        }
    }
    return D3D_OK;
}

} // namespace platform::d3d9
