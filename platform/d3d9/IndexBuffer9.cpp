/*
 * Implements an index buffer on a BufferStore, which holds its bytes and lock state. HighestIndex
 * scans 16- or 32-bit indices and remembers the last eight ranges it answered, each tied to the
 * store generation it was read at.
 */
#include "platform/d3d9/IndexBuffer9.h"

#include "platform/d3d9/PoolName.h"

#include <algorithm>

namespace platform::d3d9 {

IndexBuffer9::IndexBuffer9(Device9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, pool), store(length), m_usage(usage), m_format(format)
{
}

HRESULT IndexBuffer9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Each accepted interface yields the same object, with AddRef called first.
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DIndexBuffer9) {
        AddRef();
        *object = static_cast<IDirect3DIndexBuffer9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT IndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = Pool();
    desc->Size = store.Size();
    return D3D_OK;
}

// first and count are measured in indices, not bytes.
UINT IndexBuffer9::HighestIndex(UINT first, UINT count)
{
    // While locked the bytes may change under any answer kept.
    const bool keep = store.locks == 0;
    if (keep) {
        // A kept answer is reused only for the same range, read at the current store generation.
        for (const RangeHighest& range : m_ranges) {
            if (range.generation == store.generation && range.first == first && range.count == count)
                return range.highest;
        }
    }
    UINT highest = 0;
    // Any format other than INDEX32 is read as 16-bit; a count of 0 answers 0.
    if (IndexSize() == 2) {
        const auto* p = reinterpret_cast<const WORD*>(store.bytes.data()) + first;
        for (UINT i = 0; i < count; ++i)
            highest = std::max<UINT>(highest, p[i]);
    } else {
        const auto* p = reinterpret_cast<const DWORD*>(store.bytes.data()) + first;
        for (UINT i = 0; i < count; ++i)
            highest = std::max<UINT>(highest, p[i]);
    }
    if (keep) {
        // Slots are overwritten in turn, so the ninth range kept replaces the first.
        m_ranges[m_nextRange] = {store.generation, first, count, highest};
        m_nextRange = (m_nextRange + 1) % std::size(m_ranges);
    }
    return highest;
}

std::string IndexBuffer9::Describe() const
{
    // For example "index buffer of 600 bytes INDEX16 MANAGED".
    return "index buffer of " + std::to_string(store.Size()) + " bytes " + FormatName(m_format) + " "
        + PoolName(Pool());
}

} // namespace platform::d3d9
