#include "platform/d3dx9/mesh/Mesh.h"

#include "platform/d3d9/VertexLayout.h"

#include <algorithm>

const IID IID_ID3DXBaseMesh = {0x7a1c3f05, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x05}};
const IID IID_ID3DXMesh = {0x7a1c3f06, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x06}};

namespace platform::d3dx9 {

Mesh::Mesh(IDirect3DDevice9* device, IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices,
    const std::vector<D3DVERTEXELEMENT9>& declaration, DWORD faces, DWORD vertexCount, DWORD stride,
    DWORD options)
    : m_device(device), m_vertices(vertices), m_indices(indices), m_declaration(declaration), m_faces(faces),
      m_vertexCount(vertexCount), m_stride(stride), m_options(options)
{
    m_device->AddRef();
}

Mesh::~Mesh()
{
    m_indices->Release();
    m_vertices->Release();
    m_device->Release();
}

HRESULT Mesh::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXBaseMesh || riid == IID_ID3DXMesh) {
        AddRef();
        *object = static_cast<ID3DXMesh*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Mesh::AddRef()
{
    return ++m_refs;
}

ULONG Mesh::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Mesh::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    std::copy(m_declaration.begin(), m_declaration.end(), declaration);
    return D3D_OK;
}

HRESULT Mesh::GetDevice(LPDIRECT3DDEVICE9* device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT Mesh::GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    m_vertices->AddRef();
    *buffer = m_vertices;
    return D3D_OK;
}

HRESULT Mesh::GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    m_indices->AddRef();
    *buffer = m_indices;
    return D3D_OK;
}

HRESULT Mesh::LockVertexBuffer(DWORD flags, LPVOID* data)
{
    return m_vertices->Lock(0, 0, data, flags);
}

HRESULT Mesh::UnlockVertexBuffer()
{
    return m_vertices->Unlock();
}

HRESULT Mesh::LockIndexBuffer(DWORD flags, LPVOID* data)
{
    return m_indices->Lock(0, 0, data, flags);
}

HRESULT Mesh::UnlockIndexBuffer()
{
    return m_indices->Unlock();
}

} // namespace platform::d3dx9

namespace {

// Pool and usage of one buffer from the options that concern it (the vertex buffer's or the index
// buffer's bits, moved to the vertex buffer's positions).
void BufferKind(DWORD options, D3DPOOL* pool, DWORD* usage)
{
    *pool = D3DPOOL_DEFAULT;
    if (options & D3DXMESH_VB_SYSTEMMEM)
        *pool = D3DPOOL_SYSTEMMEM;
    else if (options & D3DXMESH_VB_MANAGED)
        *pool = D3DPOOL_MANAGED;
    *usage = 0;
    if (options & D3DXMESH_VB_WRITEONLY)
        *usage |= D3DUSAGE_WRITEONLY;
    if ((options & D3DXMESH_VB_DYNAMIC) && *pool == D3DPOOL_DEFAULT)
        *usage |= D3DUSAGE_DYNAMIC;
    if (options & D3DXMESH_VB_SOFTWAREPROCESSING)
        *usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (options & D3DXMESH_DONOTCLIP)
        *usage |= D3DUSAGE_DONOTCLIP;
    if (options & D3DXMESH_POINTS)
        *usage |= D3DUSAGE_POINTS;
}

} // namespace

HRESULT WINAPI D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
    const D3DVERTEXELEMENT9* pDeclaration, LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppMesh)
{
    if (!ppMesh)
        return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    if (!pDeclaration || !pD3DDevice || NumFaces == 0 || NumVertices == 0)
        return D3DERR_INVALIDCALL;
    const bool wide = (Options & D3DXMESH_32BIT) != 0;
    if (!wide && NumVertices > 0xFFFF)
        return D3DERR_INVALIDCALL;

    platform::d3d9::VertexLayout layout;
    if (!platform::d3d9::LayoutFromDeclaration(pDeclaration, &layout) || layout.elements.empty())
        return D3DERR_INVALIDCALL;
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& element : layout.elements) {
        if (element.Stream != 0)
            return D3DERR_INVALIDCALL;
        stride = std::max<UINT>(stride, element.Offset + platform::d3d9::DeclTypeSize(element.Type));
    }
    std::vector<D3DVERTEXELEMENT9> declaration = layout.elements;
    declaration.push_back(D3DDECL_END());

    // Sizes are checked against 32 bits before the buffers are asked for.
    const unsigned long long vertexBytes = static_cast<unsigned long long>(NumVertices) * stride;
    const unsigned long long indexBytes = static_cast<unsigned long long>(NumFaces) * 3 * (wide ? 4 : 2);
    if (vertexBytes > 0xFFFFFFFFull || indexBytes > 0xFFFFFFFFull)
        return D3DERR_INVALIDCALL;

    D3DPOOL vertexPool, indexPool;
    DWORD vertexUsage, indexUsage;
    BufferKind(Options, &vertexPool, &vertexUsage);
    // The index buffer's bits sit 4 places above the vertex buffer's (SYSTEMMEM 0x100, MANAGED
    // 0x200, WRITEONLY 0x400, DYNAMIC 0x800; software processing one place above).
    DWORD indexOptions = (Options >> 4)
        & (D3DXMESH_VB_SYSTEMMEM | D3DXMESH_VB_MANAGED | D3DXMESH_VB_WRITEONLY | D3DXMESH_VB_DYNAMIC);
    if (Options & D3DXMESH_IB_SOFTWAREPROCESSING)
        indexOptions |= D3DXMESH_VB_SOFTWAREPROCESSING;
    indexOptions |= Options & (D3DXMESH_DONOTCLIP | D3DXMESH_POINTS);
    BufferKind(indexOptions, &indexPool, &indexUsage);

    IDirect3DVertexBuffer9* vertices = nullptr;
    HRESULT hr = pD3DDevice->CreateVertexBuffer(
        static_cast<UINT>(vertexBytes), vertexUsage, 0, vertexPool, &vertices, nullptr);
    if (FAILED(hr))
        return hr;
    IDirect3DIndexBuffer9* indices = nullptr;
    hr = pD3DDevice->CreateIndexBuffer(static_cast<UINT>(indexBytes), indexUsage,
        wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, indexPool, &indices, nullptr);
    if (FAILED(hr)) {
        vertices->Release();
        return hr;
    }
    *ppMesh = new platform::d3dx9::Mesh(
        pD3DDevice, vertices, indices, declaration, NumFaces, NumVertices, stride, Options);
    return D3D_OK;
}
