/*
 * Implements the vertex buffer's COM queries and its description; its bytes live in the
 * BufferStore, sized to length at construction.
 */
#include "platform/d3d9/VertexBuffer9.h"

#include "platform/d3d9/PoolName.h"

namespace platform::d3d9 {

VertexBuffer9::VertexBuffer9(Device9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceChild(device, pool), store(length), m_usage(usage), m_fvf(fvf)
{
}

HRESULT VertexBuffer9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Only these three interfaces are answered; any other IID clears *object and fails.
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DVertexBuffer9) {
        AddRef();
        *object = static_cast<IDirect3DVertexBuffer9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT VertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = Pool();
    // The size is read from the store rather than kept separately, so it matches what Lock can
    // address.
    desc->Size = store.Size();
    desc->FVF = m_fvf;
    return D3D_OK;
}

std::string VertexBuffer9::Describe() const
{
    return "vertex buffer of " + std::to_string(store.Size()) + " bytes " + PoolName(Pool());
}

} // namespace platform::d3d9
