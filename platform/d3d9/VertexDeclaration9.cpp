/*
 * Implements vertex declarations. Each one wraps an already built VertexLayout and an FVF code,
 * and is stamped with a process-wide serial when it is constructed.
 */
#include "platform/d3d9/VertexDeclaration9.h"

#include <atomic>
#include <cstdio>

namespace platform::d3d9 {

namespace {
// Atomic and starting at 1, so declarations made on any thread get distinct serials and none is 0.
std::atomic<unsigned long long> g_nextSerial {1};
}

VertexDeclaration9::VertexDeclaration9(Device9* device, Kind kind, VertexLayout layout, DWORD fvf)
    : DeviceChild(device, D3DPOOL_SYSTEMMEM, kind), m_layout(std::move(layout)), m_fvf(fvf),
      m_serial(g_nextSerial++)
{
}

HRESULT VertexDeclaration9::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DVertexDeclaration9) {
        AddRef();
        *object = static_cast<IDirect3DVertexDeclaration9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT VertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (!count)
        return D3DERR_INVALIDCALL;
    // The count includes the D3DDECL_END terminator: a layout of 3 elements reports 4 and writes
    // the terminator into elements[3].
    const UINT total = static_cast<UINT>(m_layout.elements.size()) + 1;
    // A null array asks only for the count, so a caller can size its buffer and then call again.
    if (elements) {
        for (UINT i = 0; i + 1 < total; ++i)
            elements[i] = m_layout.elements[i];
        elements[total - 1] = D3DDECL_END();
    }
    *count = total;
    return D3D_OK;
}

std::string VertexDeclaration9::Describe() const
{
    char text[64];
    std::snprintf(text, sizeof text, "vertex declaration of %zu elements", m_layout.elements.size());
    return text;
}

} // namespace platform::d3d9
