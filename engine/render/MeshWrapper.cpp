/*
 * Wraps one ID3DXMesh with a table of subsets, each holding a face range, a vertex range and
 * per-subset state, and draws, bounds and converts the mesh. Wrap and WrapBoneCombinations fill
 * the table from the mesh's attribute table or from a bone combination buffer. They build into a
 * scratch wrapper that is swapped in only on success. BindBuffers fetches the vertex declaration
 * and buffers at the first draw and keeps them until ReleaseBound, which also runs when
 * PrepareForMaterial lets a material replace the mesh. The bounding box and subset centres are
 * computed from locked buffers on first request and cached; BakeMatrix drops the box.
 */
#include "engine/render/MeshWrapper.h"

#include "engine/render/BufferLockGuard.h"
#include "engine/render/ConvertBlendIndicesToColor.h"
#include "engine/render/Material.h"
#include "engine/render/SkinBinding.h"
#include "engine/render/SkinnedVertices.h"
#include "engine/render/VertexElementMap.h"

#include <algorithm>
#include <cstring>

// The cached centre is deep-copied, so a copy never shares the original's.
SubsetRecord::SubsetRecord(const SubsetRecord& other)
    : attribId(other.attribId), faceStart(other.faceStart), faceCount(other.faceCount),
      vertexStart(other.vertexStart), vertexCount(other.vertexCount), index(other.index),
      enabled(other.enabled), twoSided(other.twoSided),
      centre(other.centre ? std::make_unique<Vector3>(*other.centre) : nullptr)
{
}

SubsetRecord& SubsetRecord::operator=(const SubsetRecord& other)
{
    if (this != &other) {
        attribId = other.attribId;
        faceStart = other.faceStart;
        faceCount = other.faceCount;
        vertexStart = other.vertexStart;
        vertexCount = other.vertexCount;
        index = other.index;
        enabled = other.enabled;
        twoSided = other.twoSided;
        centre = other.centre ? std::make_unique<Vector3>(*other.centre) : nullptr;
    }
    return *this;
}

MeshWrapper::~MeshWrapper()
{
    if (m_mesh)
        m_mesh->Release();
    // The buffers fetched by BindBuffers hold their own references, released after the mesh's.
    ReleaseBound();
}

void MeshWrapper::ReleaseBound()
{
    if (m_indices)
        m_indices->Release();
    if (m_vertices)
        m_vertices->Release();
    if (m_declaration)
        m_declaration->Release();
    // Nulled so the next BindBuffers fetches them again.
    m_indices = nullptr;
    m_vertices = nullptr;
    m_declaration = nullptr;
}

// The member-wise swap lets Wrap build into a scratch wrapper and exchange it in. The old mesh,
// buffers and box leave with the scratch and are released when it is destroyed.
void MeshWrapper::Swap(MeshWrapper& other)
{
    std::swap(m_mesh, other.m_mesh);
    std::swap(m_subsets, other.m_subsets);
    std::swap(m_box, other.m_box);
    std::swap(m_declaration, other.m_declaration);
    std::swap(m_vertices, other.m_vertices);
    std::swap(m_indices, other.m_indices);
}

HRESULT MeshWrapper::Wrap(ID3DXMesh* mesh)
{
    if (!mesh)
        return E_FAIL;
    MeshWrapper scratch;
    // The scratch owns this reference, so an early return releases it in the scratch's destructor
    // and leaves this wrapper unchanged.
    mesh->AddRef();
    scratch.m_mesh = mesh;
    DWORD count = 0;
    // The first call, with a null table, only asks for the entry count.
    if (HRESULT hr = mesh->GetAttributeTable(nullptr, &count); FAILED(hr))
        return hr;
    std::vector<D3DXATTRIBUTERANGE> ranges(count);
    if (count > 0) {
        if (HRESULT hr = mesh->GetAttributeTable(ranges.data(), &count); FAILED(hr))
            return hr;
    } else {
        // A mesh without a table is still one drawable subset: all its faces and vertices.
        ranges.push_back({0, 0, mesh->GetNumFaces(), 0, mesh->GetNumVertices()});
    }
    for (size_t i = 0; i < ranges.size(); ++i) {
        SubsetRecord record;
        record.attribId = ranges[i].AttribId;
        record.faceStart = ranges[i].FaceStart;
        record.faceCount = ranges[i].FaceCount;
        record.vertexStart = ranges[i].VertexStart;
        record.vertexCount = ranges[i].VertexCount;
        // index is the position in the table, not the attribute id.
        record.index = static_cast<uint32_t>(i);
        scratch.m_subsets.push_back(std::move(record));
    }
    // The old box leaves with the swap, so the new mesh's box is computed afresh.
    Swap(scratch);
    return S_OK;
}

HRESULT MeshWrapper::WrapBoneCombinations(ID3DXMesh* mesh, ID3DXBuffer* combinations, DWORD count)
{
    // The buffer must hold count entries: count 3 needs at least 3 * sizeof(D3DXBONECOMBINATION)
    // bytes. Count 0 with no buffer gives an empty table.
    if (!mesh || (count > 0 && !combinations)
        || (combinations && combinations->GetBufferSize() < count * sizeof(D3DXBONECOMBINATION)))
        return E_FAIL;
    MeshWrapper scratch;
    mesh->AddRef();
    scratch.m_mesh = mesh;
    const auto* table
        = combinations ? static_cast<const D3DXBONECOMBINATION*>(combinations->GetBufferPointer()) : nullptr;
    for (DWORD i = 0; i < count; ++i) {
        SubsetRecord record;
        record.attribId = table[i].AttribId;
        record.faceStart = table[i].FaceStart;
        record.faceCount = table[i].FaceCount;
        record.vertexStart = table[i].VertexStart;
        record.vertexCount = table[i].VertexCount;
        record.index = i;
        scratch.m_subsets.push_back(std::move(record));
    }
    Swap(scratch);
    return S_OK;
}

MeshWrapper* MeshWrapper::Clone() const
{
    // The clone comes from new and goes to the caller; a wrapper without a mesh yields an empty
    // clone.
    auto* clone = new MeshWrapper;
    if (!m_mesh)
        return clone;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    IDirect3DDevice9* device = nullptr;
    ID3DXMesh* copy = nullptr;
    if (SUCCEEDED(m_mesh->GetDeclaration(declaration)) && SUCCEEDED(m_mesh->GetDevice(&device))) {
        // On a failed copy the clone has no mesh but still gets the subsets and the box.
        if (FAILED(m_mesh->CloneMesh(m_mesh->GetOptions(), declaration, device, &copy)))
            copy = nullptr;
        // GetDevice added a reference, which is released once the copy is made.
        device->Release();
    }
    // The clone fetches its own declaration and buffers at its first bind.
    clone->m_mesh = copy;
    clone->m_subsets = m_subsets;
    if (m_box)
        clone->m_box = std::make_unique<BoundingBox>(*m_box);
    return clone;
}

bool MeshWrapper::BakeMatrix(const Matrix4& matrix)
{
    if (!m_mesh)
        return false;
    const DWORD stride = m_mesh->GetNumBytesPerVertex();
    const DWORD count = m_mesh->GetNumVertices();
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (FAILED(m_mesh->GetDeclaration(declaration)))
        return false;
    VertexElementMap map;
    map.Scan(declaration);
    BYTE* vertices = nullptr;
    if (FAILED(m_mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices))))
        return false;
    // The guard unlocks the vertex buffer at every exit from the function.
    auto unlock = MakeBufferLockGuard<ID3DXBaseMesh>(m_mesh, &ID3DXBaseMesh::UnlockVertexBuffer);
    for (DWORD v = 0; v < count; ++v) {
        // Each position is the three floats at the start of the vertex. The normal, when the
        // declaration has one, sits at the offset VertexElementMap found and is turned as a
        // direction.
        BYTE* vertex = vertices + static_cast<size_t>(v) * stride;
        Vector3 p;
        std::memcpy(&p, vertex, 12);
        TransformPointInPlace(p, matrix);
        std::memcpy(vertex, &p, 12);
        // A mesh without normals has only its positions to move.
        if (map.normal) {
            Vector3 n;
            std::memcpy(&n, vertex + map.normal->Offset, 12);
            Vector3 turned;
            TransformDirection(turned, n, matrix);
            std::memcpy(vertex + map.normal->Offset, &turned, 12);
        }
    }
    // The cached box no longer fits the moved positions, so the next GetBoundingBox computes it
    // again.
    m_box.reset();
    return true;
}

const BoundingBox* MeshWrapper::GetBoundingBox()
{
    if (m_box)
        return m_box.get();
    if (!m_mesh)
        return nullptr;
    auto box = std::make_unique<BoundingBox>();
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    if (FAILED(m_mesh->GetIndexBuffer(&indexBuffer)))
        return nullptr;
    D3DINDEXBUFFER_DESC desc;
    indexBuffer->GetDesc(&desc);
    indexBuffer->Release();
    // The index count comes from the buffer size: 600 bytes of 16-bit indices are 300 indices.
    const UINT indexSize = desc.Format == D3DFMT_INDEX16 ? 2 : 4;
    const UINT indexCount = desc.Size / indexSize;
    const DWORD stride = m_mesh->GetNumBytesPerVertex();
    const DWORD vertexCount = m_mesh->GetNumVertices();
    const BYTE* vertices = nullptr;
    const BYTE* indices = nullptr;
    if (FAILED(m_mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices)))
        return nullptr;
    auto vertexGuard = MakeBufferLockGuard<ID3DXBaseMesh>(m_mesh, &ID3DXBaseMesh::UnlockVertexBuffer);
    if (FAILED(m_mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices)))
        return nullptr;
    auto indexGuard = MakeBufferLockGuard<ID3DXBaseMesh>(m_mesh, &ID3DXBaseMesh::UnlockIndexBuffer);
    // Only vertices that some index reaches enter the box; indices past the vertex count are
    // skipped.
    for (UINT i = 0; i < indexCount; ++i) {
        uint32_t index;
        if (indexSize == 2) {
            uint16_t small;
            std::memcpy(&small, indices + i * 2, 2);
            index = small;
        } else {
            std::memcpy(&index, indices + i * 4, 4);
        }
        if (index >= vertexCount)
            continue;
        Vector3 p;
        std::memcpy(&p, vertices + static_cast<size_t>(index) * stride, 12);
        box->Extend(p);
    }
    // The box is kept only after a full pass. Each failure above returns null with nothing kept,
    // so the next call tries again.
    m_box = std::move(box);
    return m_box.get();
}

void MeshWrapper::BindBuffers(IDirect3DDevice9* device)
{
    if (!m_mesh)
        return;
    // The declaration doubles as the flag that all three were fetched. On any failure everything
    // fetched so far is released, nothing is set on the device, and the next call tries again.
    if (!m_declaration) {
        D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
        IDirect3DVertexDeclaration9* declaration = nullptr;
        IDirect3DVertexBuffer9* vertices = nullptr;
        IDirect3DIndexBuffer9* indices = nullptr;
        const bool made = SUCCEEDED(m_mesh->GetDeclaration(elements))
            && SUCCEEDED(device->CreateVertexDeclaration(elements, &declaration))
            && SUCCEEDED(m_mesh->GetVertexBuffer(&vertices)) && SUCCEEDED(m_mesh->GetIndexBuffer(&indices));
        if (!made) {
            if (indices)
                indices->Release();
            if (vertices)
                vertices->Release();
            if (declaration)
                declaration->Release();
            return;
        }
        m_declaration = declaration;
        m_vertices = vertices;
        m_indices = indices;
    }
    // The stride is read from the mesh on each bind.
    device->SetStreamSource(0, m_vertices, 0, m_mesh->GetNumBytesPerVertex());
    device->SetIndices(m_indices);
    device->SetVertexDeclaration(m_declaration);
}

HRESULT MeshWrapper::DrawSubset(size_t index, IDirect3DDevice9* device, const PlacedVertices* placed)
{
    if (index >= m_subsets.size() || !device)
        return E_INVALIDARG;
    BindBuffers(device);
    // Placed vertices replace stream 0 and the declaration for this draw, while the mesh's index
    // buffer stays bound.
    if (placed && placed->buffer) {
        device->SetStreamSource(0, placed->buffer.get(), 0, placed->stride);
        device->SetVertexDeclaration(placed->declaration);
    }
    const SubsetRecord& record = m_subsets[index];
    DWORD cull = D3DCULL_CCW;
    // A two-sided subset is drawn twice: first with clockwise culling, showing the faces the
    // normal draw culls, then with counter-clockwise. The device's cull mode from before the call
    // is restored afterwards.
    if (record.twoSided) {
        device->GetRenderState(D3DRS_CULLMODE, &cull);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, record.vertexStart, record.vertexCount,
            record.faceStart * 3, record.faceCount);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    // The index range starts three indices per face in: faceStart 10 begins at index 30 and draws
    // faceCount triangles among vertexCount vertices from vertexStart.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, record.vertexStart, record.vertexCount,
        record.faceStart * 3, record.faceCount);
    if (record.twoSided)
        device->SetRenderState(D3DRS_CULLMODE, cull);
    return S_OK;
}

void MeshWrapper::SetTwoSided(bool twoSided)
{
    // Applies to every subset at once.
    for (SubsetRecord& record : m_subsets)
        record.twoSided = twoSided;
}

const Vector3* MeshWrapper::GetSubsetCenter(size_t index)
{
    if (index >= m_subsets.size() || !m_mesh)
        return nullptr;
    SubsetRecord& record = m_subsets[index];
    // Cached after the first computation; an empty result is not cached, so it is computed again
    // on the next call.
    if (record.centre)
        return record.centre.get();
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    if (FAILED(m_mesh->GetIndexBuffer(&indexBuffer)))
        return nullptr;
    D3DINDEXBUFFER_DESC desc;
    indexBuffer->GetDesc(&desc);
    indexBuffer->Release();
    const UINT indexSize = desc.Format == D3DFMT_INDEX16 ? 2 : 4;
    const uint64_t available = desc.Size / indexSize;
    const uint64_t first = static_cast<uint64_t>(record.faceStart) * 3;
    // The range is clamped to the indices the buffer holds, in 64 bits so that faceStart * 3
    // cannot overflow.
    const uint64_t last = std::min<uint64_t>(available, first + static_cast<uint64_t>(record.faceCount) * 3);
    std::vector<uint32_t> used;
    const BYTE* indices = nullptr;
    if (FAILED(m_mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices)))
        return nullptr;
    {
        auto guard = MakeBufferLockGuard<ID3DXBaseMesh>(m_mesh, &ID3DXBaseMesh::UnlockIndexBuffer);
        for (uint64_t i = first; i < last; ++i) {
            uint32_t value = 0;
            std::memcpy(&value, indices + i * indexSize, indexSize);
            if (value < m_mesh->GetNumVertices())
                used.push_back(value);
        }
    }
    // Duplicates are removed so that shared vertices count once: faces {0,1,2} and {2,1,3} average
    // the four vertices 0 to 3, not six entries.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    if (used.empty())
        return nullptr;
    const BYTE* vertices = nullptr;
    if (FAILED(m_mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices)))
        return nullptr;
    auto guard = MakeBufferLockGuard<ID3DXBaseMesh>(m_mesh, &ID3DXBaseMesh::UnlockVertexBuffer);
    const DWORD stride = m_mesh->GetNumBytesPerVertex();
    // Summed in double before the single division by the vertex count.
    double sum[3] = {0, 0, 0};
    for (uint32_t v : used) {
        float p[3];
        std::memcpy(p, vertices + static_cast<size_t>(v) * stride, 12);
        for (int k = 0; k < 3; ++k)
            sum[k] += p[k];
    }
    const double n = static_cast<double>(used.size());
    record.centre = std::make_unique<Vector3>(
        static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n));
    return record.centre.get();
}

SkinBinding* MeshWrapper::ConvertToSkinned(ID3DXSkinInfo* skin)
{
    if (!m_mesh || !skin || skin->GetNumBones() == 0)
        return nullptr;
    // The palette is capped at SkinBinding::kMaxPalette bones.
    const DWORD palette = std::min<DWORD>(skin->GetNumBones(), SkinBinding::kMaxPalette);
    DWORD influences = 0;
    DWORD count = 0;
    ID3DXBuffer* combinations = nullptr;
    ID3DXMesh* blended = nullptr;
    if (FAILED(skin->ConvertToIndexedBlendedMesh(m_mesh, 0, palette, nullptr, nullptr, nullptr, nullptr,
            &influences, &count, &combinations, &blended))
        || !blended) {
        if (combinations)
            combinations->Release();
        return nullptr;
    }
    // The blend indices are converted before the subsets are wrapped.
    ConvertBlendIndicesToColor(blended);
    // When it succeeds, WrapBoneCombinations adds its own reference to the blended mesh, so
    // releasing the local one below leaves the wrapper holding it.
    WrapBoneCombinations(blended, combinations, count);
    auto* binding = new SkinBinding;
    binding->SetSkin(skin, influences, combinations, count);
    blended->Release();
    combinations->Release();
    return binding;
}

HRESULT MeshWrapper::PrepareForMaterial(Material& material)
{
    ID3DXMesh* before = m_mesh;
    // PrepareMesh may put a new mesh in place through the reference.
    const HRESULT hr = material.PrepareMesh(m_mesh);
    // A replaced mesh brings its own buffers and layout: the next draw fetches them anew.
    if (m_mesh != before)
        ReleaseBound();
    return hr;
}
