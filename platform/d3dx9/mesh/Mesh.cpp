/*
 * Implements the D3DX mesh. D3DXCreateMesh checks a vertex declaration, creates a vertex buffer
 * and a 16- or 32-bit index buffer whose pool and usage come from the option bits, and wraps them
 * in a Mesh with one attribute per face. Drawing, cloning and rewriting share the same pieces:
 * AttributeRuns turns the attributes into draw ranges when no attribute table is set, ReadContents
 * copies the buffers out into a MeshContents, and WriteContents and CreateMeshFromContents put
 * contents back, recreating a buffer when its count changes. The mesh holds one reference to its
 * device and to each buffer, plus a draw declaration that is created on demand and that
 * UpdateSemantics drops.
 */
#include "platform/d3dx9/mesh/Mesh.h"

#include "platform/d3d9/VertexLayout.h"
#include "platform/d3dx9/mesh/VertexElements.h"

#include <algorithm>
#include <cstring>
#include <new>

// QueryInterface compares requests against these two interface identifiers.
const IID IID_ID3DXBaseMesh = {0x7a1c3f05, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x05}};
const IID IID_ID3DXMesh = {0x7a1c3f06, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x06}};

namespace platform::d3dx9 {
namespace {

// Pool and usage of one buffer from the options that concern it (the vertex buffer's or the index
// buffer's bits, moved to the vertex buffer's positions).
void BufferKind(DWORD options, D3DPOOL* pool, DWORD* usage)
{
    *pool = D3DPOOL_DEFAULT;
    // When both pool bits are set, SYSTEMMEM wins over MANAGED.
    if (options & D3DXMESH_VB_SYSTEMMEM)
        *pool = D3DPOOL_SYSTEMMEM;
    else if (options & D3DXMESH_VB_MANAGED)
        *pool = D3DPOOL_MANAGED;
    *usage = 0;
    if (options & D3DXMESH_VB_WRITEONLY)
        *usage |= D3DUSAGE_WRITEONLY;
    // DYNAMIC is honoured only for the default pool, so DYNAMIC together with MANAGED gives a
    // plain managed buffer.
    if ((options & D3DXMESH_VB_DYNAMIC) && *pool == D3DPOOL_DEFAULT)
        *usage |= D3DUSAGE_DYNAMIC;
    if (options & D3DXMESH_VB_SOFTWAREPROCESSING)
        *usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (options & D3DXMESH_DONOTCLIP)
        *usage |= D3DUSAGE_DONOTCLIP;
    if (options & D3DXMESH_POINTS)
        *usage |= D3DUSAGE_POINTS;
}

// The stride of a declaration for a mesh: stream 0 only, well formed; 0 when it is not usable.
UINT MeshStride(const D3DVERTEXELEMENT9* declaration, std::vector<D3DVERTEXELEMENT9>* elements)
{
    d3d9::VertexLayout layout;
    if (!d3d9::LayoutFromDeclaration(declaration, &layout) || layout.elements.empty())
        return 0;
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& element : layout.elements) {
        // An element on any stream but 0 makes the whole declaration unusable, since a mesh has a
        // single vertex buffer.
        if (element.Stream != 0)
            return 0;
        // The stride is the furthest end of any element, so element order and gaps do not matter:
        // POSITION FLOAT3 at offset 0 and TEXCOORD FLOAT2 at offset 12 give max(12, 20) = 20.
        stride = std::max<UINT>(stride, element.Offset + d3d9::DeclTypeSize(element.Type));
    }
    *elements = layout.elements;
    // The terminator is appended so that elements->data() can be passed straight on as a
    // declaration.
    elements->push_back(D3DDECL_END());
    return stride;
}

} // namespace

// Consecutive faces with the same attribute form one run, so a repeated attribute that is not
// adjacent gives separate runs: attributes {0, 0, 1, 0} give runs for faces 0 to 1, face 2 and
// face 3. The vertex range spans the lowest to the highest index used; faces 0 and 1 with indices
// 4, 5, 6 and 2, 5, 7 give VertexStart 2 and VertexCount 6. Faces beyond either array's length are
// ignored.
std::vector<D3DXATTRIBUTERANGE> AttributeRuns(
    const std::vector<uint32_t>& indices, const std::vector<DWORD>& attributes)
{
    std::vector<D3DXATTRIBUTERANGE> runs;
    const DWORD faces = static_cast<DWORD>(std::min(attributes.size(), indices.size() / 3));
    for (DWORD face = 0; face < faces;) {
        D3DXATTRIBUTERANGE range = {attributes[face], face, 0, 0, 0};
        uint32_t lowest = UINT32_MAX;
        uint32_t highest = 0;
        while (face < faces && attributes[face] == range.AttribId) {
            for (int corner = 0; corner < 3; ++corner) {
                const uint32_t v = indices[face * 3 + static_cast<DWORD>(corner)];
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
            ++face;
        }
        range.FaceCount = face - range.FaceStart;
        range.VertexStart = lowest;
        range.VertexCount = highest - lowest + 1;
        runs.push_back(range);
    }
    return runs;
}

// The mesh takes over the caller's references to both buffers without AddRef and releases them in
// its destructor; only the device gets a reference of its own. Every face starts with attribute 0.
Mesh::Mesh(IDirect3DDevice9* device, IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices,
    const std::vector<D3DVERTEXELEMENT9>& declaration, DWORD faces, DWORD vertexCount, DWORD stride,
    DWORD options)
    : m_device(device), m_vertices(vertices), m_indices(indices), m_declaration(declaration),
      m_fvf(FvfFromDeclaration(declaration.data())), m_faces(faces), m_vertexCount(vertexCount),
      m_stride(stride), m_options(options), m_attributes(faces, 0)
{
    m_device->AddRef();
}

Mesh::~Mesh()
{
    if (m_drawDeclaration)
        m_drawDeclaration->Release();
    m_indices->Release();
    m_vertices->Release();
    m_device->Release();
}

// Returns null for an ID3DXBaseMesh that is not implemented by Mesh.
Mesh* MeshOf(ID3DXBaseMesh* mesh)
{
    return dynamic_cast<Mesh*>(mesh);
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

// The draw declaration is created on the first draw and kept until UpdateSemantics drops it. With
// no attribute table set, the runs are rebuilt on each call by reading the index buffer. Every
// matching run is drawn even after a failure, and the last failing result is returned; an
// attribute with no faces draws nothing and returns D3D_OK.
HRESULT Mesh::DrawSubset(DWORD attribId)
{
    if (!m_drawDeclaration) {
        if (FAILED(m_device->CreateVertexDeclaration(m_declaration.data(), &m_drawDeclaration)))
            return D3DERR_INVALIDCALL;
    }
    std::vector<D3DXATTRIBUTERANGE> ranges = m_table;
    if (ranges.empty()) {
        std::vector<uint32_t> indices;
        void* data = nullptr;
        if (FAILED(m_indices->Lock(0, 0, &data, D3DLOCK_READONLY)))
            return D3DERR_INVALIDCALL;
        const bool wide = (m_options & D3DXMESH_32BIT) != 0;
        indices.resize(static_cast<size_t>(m_faces) * 3);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = wide ? static_cast<uint32_t*>(data)[i] : static_cast<WORD*>(data)[i];
        m_indices->Unlock();
        ranges = AttributeRuns(indices, m_attributes);
    }
    m_device->SetVertexDeclaration(m_drawDeclaration);
    m_device->SetStreamSource(0, m_vertices, 0, m_stride);
    m_device->SetIndices(m_indices);
    HRESULT result = D3D_OK;
    for (const D3DXATTRIBUTERANGE& range : ranges) {
        if (range.AttribId != attribId || range.FaceCount == 0)
            continue;
        const HRESULT hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart,
            range.VertexCount, range.FaceStart * 3, range.FaceCount);
        if (FAILED(hr))
            result = hr;
    }
    return result;
}

// The copy includes the D3DDECL_END terminator, and the caller's array must hold MAX_FVF_DECL_SIZE
// entries.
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

HRESULT Mesh::CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone)
{
    if (!clone)
        return D3DERR_INVALIDCALL;
    *clone = nullptr;
    std::vector<D3DVERTEXELEMENT9> declaration;
    if (!DeclarationFromFvf(fvf, &declaration))
        return D3DERR_INVALIDCALL;
    return CloneMesh(options, declaration.data(), device, clone);
}

// *clone is cleared first, so the caller sees null on every failure path.
HRESULT Mesh::CloneMesh(
    DWORD options, const D3DVERTEXELEMENT9* declaration, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone)
{
    if (!clone)
        return D3DERR_INVALIDCALL;
    *clone = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    // The copies of the contents take the mesh's size again (or more).
    try {
        MeshContents source;
        if (HRESULT hr = ReadContents(&source); FAILED(hr))
            return hr;
        MeshContents target;
        target.stride = MeshStride(declaration, &target.declaration);
        if (target.stride == 0)
            return D3DERR_INVALIDCALL;
        const DWORD count = source.VertexCount();
        target.vertices.assign(static_cast<size_t>(count) * target.stride, 0);
        // Target elements are matched to source elements by usage and usage index. A target
        // element with no match stays zero-filled, and source elements that the target lacks are
        // dropped. Values pass through four floats, which converts between declaration types.
        for (const D3DVERTEXELEMENT9& to : target.declaration) {
            if (to.Stream == 0xFF)
                break;
            const D3DVERTEXELEMENT9* from = FindElement(source.declaration, to.Usage, to.UsageIndex);
            if (!from)
                continue;
            for (DWORD v = 0; v < count; ++v) {
                float value[4];
                ReadElement(source.vertices.data() + static_cast<size_t>(v) * source.stride + from->Offset,
                    from->Type, value);
                WriteElement(target.vertices.data() + static_cast<size_t>(v) * target.stride + to.Offset,
                    to.Type, value);
            }
        }
        // Faces and vertices keep their order, so indices, attributes and the attribute table
        // carry over unchanged.
        target.indices = std::move(source.indices);
        target.attributes = std::move(source.attributes);
        target.table = std::move(source.table);
        return CreateMeshFromContents(target, options, device, clone);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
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

// A call with a null table gives just the count, so the caller can size the array for a second
// call.
HRESULT Mesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size)
{
    if (!size)
        return D3DERR_INVALIDCALL;
    if (table)
        std::copy(m_table.begin(), m_table.end(), table);
    *size = static_cast<DWORD>(m_table.size());
    return D3D_OK;
}

// The new declaration may be no wider than the current stride. The vertex bytes and m_stride stay
// as they are; only their meaning changes, and the cached draw declaration is dropped so the next
// draw rebuilds it.
HRESULT Mesh::UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    std::vector<D3DVERTEXELEMENT9> elements;
    const UINT stride = MeshStride(declaration, &elements);
    if (stride == 0 || stride > m_stride)
        return D3DERR_INVALIDCALL;
    m_declaration = elements;
    m_fvf = FvfFromDeclaration(m_declaration.data());
    if (m_drawDeclaration) {
        m_drawDeclaration->Release();
        m_drawDeclaration = nullptr;
    }
    return D3D_OK;
}

// flags is not used. Only one lock may be held at a time, and the pointer is the attribute
// vector's own storage, which WriteContents may resize.
HRESULT Mesh::LockAttributeBuffer(DWORD flags, DWORD** data)
{
    if (!data || m_attributesLocked)
        return D3DERR_INVALIDCALL;
    m_attributesLocked = true;
    *data = m_attributes.data();
    return D3D_OK;
}

HRESULT Mesh::UnlockAttributeBuffer()
{
    if (!m_attributesLocked)
        return D3DERR_INVALIDCALL;
    m_attributesLocked = false;
    return D3D_OK;
}

// The bounds are summed in 64 bits so that they cannot wrap: a FaceStart of 0xFFFFFFFF plus a
// FaceCount of 2 would be 1 in 32 bits. The whole table is replaced, and a size of 0 clears it, so
// DrawSubset goes back to AttributeRuns.
HRESULT Mesh::SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size)
{
    if (!table && size > 0)
        return D3DERR_INVALIDCALL;
    for (DWORD i = 0; i < size; ++i) {
        const D3DXATTRIBUTERANGE& r = table[i];
        if (static_cast<unsigned long long>(r.FaceStart) + r.FaceCount > m_faces
            || static_cast<unsigned long long>(r.VertexStart) + r.VertexCount > m_vertexCount)
            return D3DERR_INVALIDCALL;
    }
    m_table.assign(table, table + size);
    return D3D_OK;
}

HRESULT Mesh::ReadContents(MeshContents* out)
{
    out->declaration = m_declaration;
    out->stride = m_stride;
    // Memory first, so that running out of it leaves no buffer locked.
    out->vertices.resize(static_cast<size_t>(m_vertexCount) * m_stride);
    out->indices.resize(static_cast<size_t>(m_faces) * 3);
    void* data = nullptr;
    if (FAILED(m_vertices->Lock(0, 0, &data, D3DLOCK_READONLY)))
        return D3DERR_INVALIDCALL;
    std::memcpy(out->vertices.data(), data, out->vertices.size());
    m_vertices->Unlock();
    if (FAILED(m_indices->Lock(0, 0, &data, D3DLOCK_READONLY)))
        return D3DERR_INVALIDCALL;
    const bool wide = (m_options & D3DXMESH_32BIT) != 0;
    for (size_t i = 0; i < out->indices.size(); ++i)
        out->indices[i] = wide ? static_cast<const uint32_t*>(data)[i] : static_cast<const WORD*>(data)[i];
    m_indices->Unlock();
    out->attributes = m_attributes;
    out->table = m_table;
    return D3D_OK;
}

HRESULT Mesh::WriteContents(const MeshContents& contents)
{
    const bool wide = (m_options & D3DXMESH_32BIT) != 0;
    const DWORD vertexCount = contents.VertexCount();
    const DWORD faces = contents.FaceCount();
    // The contents must keep the mesh's stride, and 16-bit indices allow at most 0xFFFF vertices.
    if (contents.stride != m_stride || vertexCount == 0 || faces == 0 || (!wide && vertexCount > 0xFFFF))
        return D3DERR_INVALIDCALL;
    // A buffer is recreated only when its count changes, and the new one reuses the old one's
    // usage and pool (and format, for indices).
    if (vertexCount != m_vertexCount) {
        D3DVERTEXBUFFER_DESC desc;
        m_vertices->GetDesc(&desc);
        IDirect3DVertexBuffer9* buffer = nullptr;
        if (HRESULT hr = m_device->CreateVertexBuffer(
                static_cast<UINT>(contents.vertices.size()), desc.Usage, 0, desc.Pool, &buffer, nullptr);
            FAILED(hr))
            return hr;
        m_vertices->Release();
        m_vertices = buffer;
        m_vertexCount = vertexCount;
    }
    if (faces != m_faces) {
        D3DINDEXBUFFER_DESC desc;
        m_indices->GetDesc(&desc);
        IDirect3DIndexBuffer9* buffer = nullptr;
        if (HRESULT hr = m_device->CreateIndexBuffer(
                faces * 3 * (wide ? 4 : 2), desc.Usage, desc.Format, desc.Pool, &buffer, nullptr);
            FAILED(hr))
            return hr;
        m_indices->Release();
        m_indices = buffer;
        m_faces = faces;
    }
    void* data = nullptr;
    if (FAILED(m_vertices->Lock(0, 0, &data, 0)))
        return D3DERR_INVALIDCALL;
    std::memcpy(data, contents.vertices.data(), contents.vertices.size());
    m_vertices->Unlock();
    if (FAILED(m_indices->Lock(0, 0, &data, 0)))
        return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < contents.indices.size(); ++i) {
        if (wide)
            static_cast<uint32_t*>(data)[i] = contents.indices[i];
        else
            static_cast<WORD*>(data)[i] = static_cast<WORD>(contents.indices[i]);
    }
    m_indices->Unlock();
    m_attributes = contents.attributes;
    // Attributes are padded with 0, or cut, to the face count, so each face has exactly one.
    m_attributes.resize(m_faces, 0);
    m_table = contents.table;
    return D3D_OK;
}

HRESULT CreateMeshFromContents(
    const MeshContents& contents, DWORD options, IDirect3DDevice9* device, ID3DXMesh** mesh)
{
    *mesh = nullptr;
    ID3DXMesh* made = nullptr;
    if (HRESULT hr = D3DXCreateMesh(contents.FaceCount(), contents.VertexCount(), options,
            contents.declaration.data(), device, &made);
        FAILED(hr))
        return hr;
    Mesh* target = MeshOf(made);
    if (target->GetNumBytesPerVertex() != contents.stride) {
        // A declaration whose last element ends before the vertex does: the mesh keeps the
        // declaration's own size, so the bytes are laid out again.
        made->Release();
        return D3DERR_INVALIDCALL;
    }
    // E_OUTOFMEMORY is the preset result, so when WriteContents throws bad_alloc the new mesh is
    // released and that code is returned.
    HRESULT hr = E_OUTOFMEMORY;
    try {
        hr = target->WriteContents(contents);
    } catch (const std::bad_alloc&) {
    }
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *mesh = made;
    return D3D_OK;
}

} // namespace platform::d3dx9

HRESULT WINAPI D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
    const D3DVERTEXELEMENT9* pDeclaration, LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppMesh)
{
    using namespace platform::d3dx9;
    if (!ppMesh)
        return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    // Zero faces or zero vertices are refused.
    if (!pDeclaration || !pD3DDevice || NumFaces == 0 || NumVertices == 0)
        return D3DERR_INVALIDCALL;
    const bool wide = (Options & D3DXMESH_32BIT) != 0;
    // 16-bit indices can address at most 0xFFFF vertices.
    if (!wide && NumVertices > 0xFFFF)
        return D3DERR_INVALIDCALL;
    // Whatever of the mesh's buffers was made goes again when memory runs out on the way.
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    try {
        std::vector<D3DVERTEXELEMENT9> declaration;
        const UINT stride = MeshStride(pDeclaration, &declaration);
        if (stride == 0)
            return D3DERR_INVALIDCALL;

        // Sizes are checked against 32 bits before the buffers are asked for.
        const unsigned long long vertexBytes = static_cast<unsigned long long>(NumVertices) * stride;
        const unsigned long long indexBytes = static_cast<unsigned long long>(NumFaces) * 3 * (wide ? 4 : 2);
        // For example, 100000 faces with 32-bit indices need 100000 * 3 * 4 = 1200000 bytes, well
        // within the limit.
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

        HRESULT hr = pD3DDevice->CreateVertexBuffer(
            static_cast<UINT>(vertexBytes), vertexUsage, 0, vertexPool, &vertices, nullptr);
        if (FAILED(hr))
            return hr;
        hr = pD3DDevice->CreateIndexBuffer(static_cast<UINT>(indexBytes), indexUsage,
            wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, indexPool, &indices, nullptr);
        if (FAILED(hr)) {
            vertices->Release();
            return hr;
        }
        *ppMesh
            = new Mesh(pD3DDevice, vertices, indices, declaration, NumFaces, NumVertices, stride, Options);
    } catch (const std::bad_alloc&) {
        // A pointer left null was never created; anything that was created is released here.
        if (indices)
            indices->Release();
        if (vertices)
            vertices->Release();
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
