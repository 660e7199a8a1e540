/*
 * Keeps skinning data for a mesh: each bone's list of vertices and weights, its name and offset
 * matrix, plus the vertex declaration given at creation. ConvertToIndexedBlendedMesh reads a
 * mesh's contents and keeps each vertex's four heaviest positive weights, normalised. It then
 * groups each attribute's faces into bone combinations of at most paletteSize bones. It writes a
 * new layout with blend weights and byte indices after the position, giving each combination its
 * own copies of its vertices. Finally it creates the mesh and fills the optional remap, adjacency
 * and combination outputs. The object is freed when Release brings its count to zero.
 */
#include "platform/d3dx9/mesh/SkinInfo.h"

#include "platform/d3d9/VertexLayout.h"
#include "platform/d3dx9/mesh/DataBuffer.h"
#include "platform/d3dx9/mesh/Mesh.h"
#include "platform/d3dx9/mesh/MeshAdjacency.h"
#include "platform/d3dx9/mesh/VertexElements.h"

#include <algorithm>
#include <cstring>
#include <map>

// The identifier QueryInterface accepts for ID3DXSkinInfo, besides IID_IUnknown.
const IID IID_ID3DXSkinInfo = {0x7a1c3f13, 0x51d2, 0x4b8e, {0x9f, 0x10, 0x3c, 0x5e, 0x8a, 0x21, 0x6e, 0x13}};

namespace platform::d3dx9 {
namespace {

// Blend indices are four bytes: no vertex is moved by more bones than that.
constexpr size_t kMaxInfluences = 4;

struct Influence {
    DWORD bone;
    float weight;
};

// A bone combination being built: its attribute, faces and bones (palette order).
struct Combination {
    DWORD attribute;
    std::vector<DWORD> faces;
    std::vector<DWORD> bones;
};

// The sorted union of two sorted bone lists.
std::vector<DWORD> Union(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    std::vector<DWORD> result;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

// The size of that union, without making it.
size_t UnionSize(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    size_t size = a.size() + b.size();
    for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            --size;
            ++i;
            ++j;
        }
    }
    return size;
}

// The first fit looks at every face left once per combination it makes: a mesh whose faces each
// need bones of their own would take a combination for every few faces and time growing with the
// square of the faces. Past this many looks per face (and a million for small meshes) the mesh is
// refused.
constexpr uint64_t kFitLooksPerFace = 256;
// 1 << 20 looks is 1,048,576. For example, a 1000-face mesh gets 256 × 1000 + 1,048,576 =
// 1,304,576 looks.
constexpr uint64_t kFitLookAllowance = 1 << 20;

// Options of the blended mesh: each buffer in system memory when asked for, else managed.
DWORD BlendedOptions(DWORD options, DWORD vertices)
{
    if (!(options & (D3DXMESH_VB_SYSTEMMEM | D3DXMESH_VB_MANAGED)))
        options |= D3DXMESH_VB_MANAGED;
    if (!(options & (D3DXMESH_IB_SYSTEMMEM | D3DXMESH_IB_MANAGED)))
        options |= D3DXMESH_IB_MANAGED;
    options &= ~static_cast<DWORD>(D3DXMESH_VB_DYNAMIC | D3DXMESH_IB_DYNAMIC);
    if (vertices > 0xFFFF)
        options |= D3DXMESH_32BIT;
    return options;
}

} // namespace

// m_bones is sized to the bone count, and each bone's offset starts as the identity.
SkinInfo::SkinInfo(DWORD vertices, const std::vector<D3DVERTEXELEMENT9>& declaration, DWORD bones)
    : m_vertices(vertices), m_declaration(declaration), m_bones(bones)
{
    for (Bone& bone : m_bones)
        D3DXMatrixIdentity(&bone.offset);
}

HRESULT SkinInfo::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXSkinInfo) {
        AddRef();
        *object = static_cast<ID3DXSkinInfo*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Returns the count left after the decrement.
ULONG SkinInfo::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// All vertex indices are checked before anything changes, so a bad one leaves the old list. The
// call replaces the bone's whole list; zero influences clears it. Weights are stored as given.
HRESULT SkinInfo::SetBoneInfluence(
    DWORD bone, DWORD numInfluences, const DWORD* vertices, const FLOAT* weights)
{
    if (bone >= m_bones.size() || (numInfluences > 0 && (!vertices || !weights)))
        return D3DERR_INVALIDCALL;
    for (DWORD i = 0; i < numInfluences; ++i) {
        if (vertices[i] >= m_vertices)
            return D3DERR_INVALIDCALL;
    }
    m_bones[bone].vertices.assign(vertices, vertices + numInfluences);
    m_bones[bone].weights.assign(weights, weights + numInfluences);
    return D3D_OK;
}

// An out-of-range bone reads as zero influences.
DWORD SkinInfo::GetNumBoneInfluences(DWORD bone)
{
    return bone < m_bones.size() ? static_cast<DWORD>(m_bones[bone].vertices.size()) : 0;
}

// The caller's arrays must hold GetNumBoneInfluences(bone) entries each.
HRESULT SkinInfo::GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights)
{
    if (bone >= m_bones.size() || !vertices || !weights)
        return D3DERR_INVALIDCALL;
    std::copy(m_bones[bone].vertices.begin(), m_bones[bone].vertices.end(), vertices);
    std::copy(m_bones[bone].weights.begin(), m_bones[bone].weights.end(), weights);
    return D3D_OK;
}

HRESULT SkinInfo::GetMaxVertexInfluences(DWORD* maxVertexInfluences)
{
    if (!maxVertexInfluences)
        return D3DERR_INVALIDCALL;
    // Only positive weights count. Indices were checked against m_vertices in SetBoneInfluence, so
    // counts stays in range.
    std::vector<DWORD> counts(m_vertices, 0);
    DWORD most = 0;
    for (const Bone& bone : m_bones) {
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            if (bone.weights[i] > 0.0f)
                most = std::max(most, ++counts[bone.vertices[i]]);
        }
    }
    *maxVertexInfluences = most;
    return D3D_OK;
}

HRESULT SkinInfo::SetBoneName(DWORD bone, LPCSTR name)
{
    if (bone >= m_bones.size() || !name)
        return D3DERR_INVALIDCALL;
    m_bones[bone].name = name;
    return D3D_OK;
}

LPCSTR SkinInfo::GetBoneName(DWORD bone)
{
    // The pointer comes from the stored string, so it changes when the name is set again.
    return bone < m_bones.size() ? m_bones[bone].name.c_str() : nullptr;
}

HRESULT SkinInfo::SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* transform)
{
    if (bone >= m_bones.size() || !transform)
        return D3DERR_INVALIDCALL;
    m_bones[bone].offset = *transform;
    return D3D_OK;
}

LPD3DXMATRIX SkinInfo::GetBoneOffsetMatrix(DWORD bone)
{
    // Points into the stored bone, so writing through it changes the offset.
    return bone < m_bones.size() ? &m_bones[bone].offset : nullptr;
}

HRESULT SkinInfo::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    std::copy(m_declaration.begin(), m_declaration.end(), declaration);
    return D3D_OK;
}

// Optional buffer outputs are cleared first. The palette is limited to 256 because each blend
// index is one byte (slots 0 to 255).
HRESULT SkinInfo::ConvertToIndexedBlendedMesh(LPD3DXMESH mesh, DWORD options, DWORD paletteSize,
    const DWORD* adjacencyIn, LPDWORD adjacencyOut, DWORD* faceRemap, LPD3DXBUFFER* vertexRemap,
    DWORD* maxVertexInfluences, DWORD* numBoneCombinations, LPD3DXBUFFER* boneCombinationTable,
    LPD3DXMESH* blended)
{
    if (vertexRemap)
        *vertexRemap = nullptr;
    if (boneCombinationTable)
        *boneCombinationTable = nullptr;
    if (!blended)
        return D3DERR_INVALIDCALL;
    *blended = nullptr;
    Mesh* source = mesh ? MeshOf(mesh) : nullptr;
    if (!source || paletteSize == 0 || paletteSize > 256)
        return D3DERR_INVALIDCALL;
    MeshContents c;
    if (HRESULT hr = source->ReadContents(&c); FAILED(hr))
        return hr;
    const DWORD vertexCount = c.VertexCount();
    const DWORD faceCount = c.FaceCount();
    // Every index must be in range, because influences, faceBones and the vertex copies are
    // indexed by it.
    for (uint32_t index : c.indices) {
        if (index >= vertexCount)
            return D3DERR_INVALIDCALL;
    }

    // Each vertex's heaviest bones, their weights summing to 1.
    std::vector<std::vector<Influence>> influences(vertexCount);
    for (DWORD b = 0; b < m_bones.size(); ++b) {
        const Bone& bone = m_bones[b];
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            // Bone vertices were checked against the skin's vertex count. This check is against
            // the mesh's count, which may differ.
            if (bone.vertices[i] >= vertexCount)
                return D3DERR_INVALIDCALL;
            if (bone.weights[i] > 0.0f)
                influences[bone.vertices[i]].push_back({b, bone.weights[i]});
        }
    }
    // Starts at 1 so the layout always has blend indices, even when no vertex has a bone.
    size_t maxInfluences = 1;
    for (std::vector<Influence>& list : influences) {
        std::stable_sort(list.begin(), list.end(),
            [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
        // For example, weights 0.5, 0.3, 0.1, 0.06, 0.04 keep the first four (sum 0.96), which
        // become about 0.521, 0.313, 0.104 and 0.063. A vertex with no bones keeps an empty list
        // and is not divided.
        if (list.size() > kMaxInfluences)
            list.resize(kMaxInfluences);
        float sum = 0.0f;
        for (const Influence& influence : list)
            sum += influence.weight;
        for (Influence& influence : list)
            influence.weight /= sum;
        maxInfluences = std::max(maxInfluences, list.size());
    }

    // The bones of each face; no face may need more than the palette holds.
    std::vector<std::vector<DWORD>> faceBones(faceCount);
    for (DWORD f = 0; f < faceCount; ++f) {
        std::vector<DWORD>& bones = faceBones[f];
        for (int corner = 0; corner < 3; ++corner) {
            for (const Influence& influence : influences[c.indices[f * 3 + static_cast<DWORD>(corner)]])
                bones.push_back(influence.bone);
        }
        // Sorted and unique, as Union and UnionSize require. A face needing more bones than the
        // palette could never be drawn, so the call fails.
        std::sort(bones.begin(), bones.end());
        bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
        if (bones.size() > paletteSize)
            return D3DERR_INVALIDCALL;
    }

    // Per attribute, first fit: each combination takes every remaining face whose bones still fit.
    std::map<DWORD, std::vector<DWORD>> facesByAttribute;
    for (DWORD f = 0; f < faceCount; ++f)
        facesByAttribute[c.attributes[f]].push_back(f);
    std::vector<Combination> combinations;
    uint64_t looks = kFitLooksPerFace * faceCount + kFitLookAllowance;
    for (auto& [attribute, remaining] : facesByAttribute) {
        while (!remaining.empty()) {
            // Each pass looks at every remaining face once. The budget stops a mesh that would
            // need one pass per few faces.
            if (remaining.size() > looks)
                return D3DERR_INVALIDCALL;
            looks -= remaining.size();
            Combination combination {attribute, {}, {}};
            std::vector<DWORD> later;
            // The first remaining face always fits in the empty combination, since its bones
            // passed the palette check. So each pass takes at least one face and the loop ends.
            for (DWORD f : remaining) {
                if (UnionSize(combination.bones, faceBones[f]) <= paletteSize) {
                    combination.bones = Union(combination.bones, faceBones[f]);
                    combination.faces.push_back(f);
                } else {
                    later.push_back(f);
                }
            }
            combinations.push_back(std::move(combination));
            remaining = std::move(later);
        }
    }

    // The new layout: the position, the blend weights and indices, then the other elements.
    MeshContents result;
    // One weight fewer than influences is stored, because the blend unit derives the last as 1
    // minus the others. The types FLOAT1 to FLOAT4 are consecutive, so for example 3 weights give
    // FLOAT3.
    const BYTE weightCount = static_cast<BYTE>(maxInfluences - 1);
    WORD offset = 0;
    struct Moved {
        WORD from;
        WORD to;
        UINT size;
    };
    std::vector<Moved> moved;
    D3DVERTEXELEMENT9 weightsElement = {};
    D3DVERTEXELEMENT9 indicesElement = {};
    bool placedBlend = false;
    auto placeBlend = [&]() {
        if (weightCount > 0) {
            weightsElement = {0, offset, static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + weightCount - 1),
                D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0};
            result.declaration.push_back(weightsElement);
            offset = static_cast<WORD>(offset + 4 * weightCount);
        }
        indicesElement = {0, offset, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0};
        result.declaration.push_back(indicesElement);
        offset = static_cast<WORD>(offset + 4);
        placedBlend = true;
    };
    // Copies elements up to the end marker, dropping the old blend elements and packing the rest
    // tightly in order. The blend elements go right after POSITION 0, or at the end if there is
    // none.
    for (const D3DVERTEXELEMENT9& e : c.declaration) {
        if (e.Stream == 0xFF)
            break;
        if (e.Usage == D3DDECLUSAGE_BLENDWEIGHT || e.Usage == D3DDECLUSAGE_BLENDINDICES)
            continue;
        D3DVERTEXELEMENT9 copy = e;
        copy.Offset = offset;
        const UINT size = d3d9::DeclTypeSize(e.Type);
        moved.push_back({e.Offset, offset, size});
        result.declaration.push_back(copy);
        offset = static_cast<WORD>(offset + size);
        if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && !placedBlend)
            placeBlend();
    }
    if (!placedBlend)
        placeBlend();
    result.declaration.push_back(D3DDECL_END());
    result.stride = offset;

    // Each combination's own copies of the vertices it uses, in their order.
    std::vector<DWORD> oldVertexOf;
    std::vector<DWORD> oldFaceOf;
    std::vector<D3DXATTRIBUTERANGE> ranges;
    // A vertex used by two combinations is copied into both, because its palette slots differ in
    // each. Each copy lists its used vertices in old index order.
    for (DWORD k = 0; k < combinations.size(); ++k) {
        const Combination& combination = combinations[k];
        std::vector<DWORD> used;
        for (DWORD f : combination.faces) {
            for (int corner = 0; corner < 3; ++corner)
                used.push_back(c.indices[f * 3 + static_cast<DWORD>(corner)]);
        }
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        const DWORD firstVertex = static_cast<DWORD>(oldVertexOf.size());
        std::map<DWORD, DWORD> newIndex;
        for (DWORD old : used) {
            newIndex[old] = static_cast<DWORD>(oldVertexOf.size());
            oldVertexOf.push_back(old);
            const size_t base = result.vertices.size();
            result.vertices.resize(base + result.stride, 0);
            BYTE* vertex = result.vertices.data() + base;
            const BYTE* from = c.vertices.data() + static_cast<size_t>(old) * c.stride;
            for (const Moved& m : moved)
                std::memcpy(vertex + m.to, from + m.from, m.size);
            const std::vector<Influence>& list = influences[old];
            // Slots past the vertex's influences stay 0 and have no weight.
            BYTE palette[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < list.size(); ++i) {
                // The bone is always in the combination, because its bones include every bone of
                // each face it took. Its slot is its rank in the sorted list.
                const auto slot
                    = std::lower_bound(combination.bones.begin(), combination.bones.end(), list[i].bone);
                palette[i] = static_cast<BYTE>(slot - combination.bones.begin());
                if (i < weightCount)
                    std::memcpy(vertex + weightsElement.Offset + 4 * i, &list[i].weight, 4);
            }
            std::memcpy(vertex + indicesElement.Offset, palette, 4);
        }
        const DWORD firstFace = static_cast<DWORD>(oldFaceOf.size());
        for (DWORD f : combination.faces) {
            oldFaceOf.push_back(f);
            for (int corner = 0; corner < 3; ++corner)
                result.indices.push_back(newIndex[c.indices[f * 3 + static_cast<DWORD>(corner)]]);
            // The new mesh's attribute id is the combination number. The original attribute is
            // kept in the combination table.
            result.attributes.push_back(k);
        }
        ranges.push_back({k, firstFace, static_cast<DWORD>(combination.faces.size()), firstVertex,
            static_cast<DWORD>(used.size())});
    }
    result.table = ranges;

    // Adjacency through the corners the old mesh shared.
    std::vector<DWORD> oldReps;
    // Representatives are worked out before the mesh is made, so a bad adjacency fails without
    // creating anything.
    if (adjacencyIn) {
        if (!PointRepsFromAdjacency(c.indices, vertexCount, adjacencyIn, &oldReps))
            return D3DERR_INVALIDCALL;
    } else {
        oldReps = PointRepsByPosition(c, 0.0f);
    }

    IDirect3DDevice9* device = nullptr;
    // GetDevice adds a reference, which is released once creation has been tried.
    if (FAILED(source->GetDevice(&device)))
        return D3DERR_INVALIDCALL;
    ID3DXMesh* made = nullptr;
    const HRESULT created
        = CreateMeshFromContents(result, BlendedOptions(options, result.VertexCount()), device, &made);
    device->Release();
    if (FAILED(created))
        return created;

    const DWORD count = static_cast<DWORD>(combinations.size());
    if (boneCombinationTable) {
        const size_t tableBytes = count * sizeof(D3DXBONECOMBINATION);
        // One buffer holds the D3DXBONECOMBINATION array followed by paletteSize ids per
        // combination. The BoneId pointers point into that same buffer, so they last as long as it
        // does.
        DataBuffer* buffer
            = new DataBuffer(tableBytes + static_cast<size_t>(count) * paletteSize * sizeof(DWORD));
        auto* table = reinterpret_cast<D3DXBONECOMBINATION*>(buffer->Bytes());
        auto* ids = reinterpret_cast<DWORD*>(buffer->Bytes() + tableBytes);
        for (DWORD k = 0; k < count; ++k) {
            table[k] = {combinations[k].attribute, ranges[k].FaceStart, ranges[k].FaceCount,
                ranges[k].VertexStart, ranges[k].VertexCount, ids + static_cast<size_t>(k) * paletteSize};
            for (DWORD i = 0; i < paletteSize; ++i)
                table[k].BoneId[i] = i < combinations[k].bones.size() ? combinations[k].bones[i] : UINT32_MAX;
        }
        *boneCombinationTable = buffer;
    }
    if (adjacencyOut) {
        // Copies map back to their old vertex's representative, so duplicates across combinations
        // still count as one point. The caller's array must hold three entries per new face.
        std::vector<DWORD> reps(oldVertexOf.size());
        for (size_t i = 0; i < reps.size(); ++i)
            reps[i] = oldReps[oldVertexOf[i]];
        const std::vector<DWORD> adjacency = AdjacencyFromPointReps(result.indices, reps);
        std::copy(adjacency.begin(), adjacency.end(), adjacencyOut);
    }
    // The remaps map a new face or vertex to its old number.
    if (faceRemap)
        std::copy(oldFaceOf.begin(), oldFaceOf.end(), faceRemap);
    if (vertexRemap)
        *vertexRemap = MakeBuffer(oldVertexOf.data(), oldVertexOf.size());
    if (maxVertexInfluences)
        *maxVertexInfluences = static_cast<DWORD>(maxInfluences);
    if (numBoneCombinations)
        *numBoneCombinations = count;
    *blended = made;
    return D3D_OK;
}

} // namespace platform::d3dx9

// An empty declaration is refused, and NumBones is capped at 65,535. Every bone starts with no
// influences, no name and an identity offset.
HRESULT WINAPI D3DXCreateSkinInfo(
    DWORD NumVertices, const D3DVERTEXELEMENT9* pDeclaration, DWORD NumBones, LPD3DXSKININFO* ppSkinInfo)
{
    using namespace platform::d3dx9;
    if (!ppSkinInfo)
        return D3DERR_INVALIDCALL;
    *ppSkinInfo = nullptr;
    std::vector<D3DVERTEXELEMENT9> declaration = CopyDeclaration(pDeclaration);
    // Bones come one per SkinWeights object or per spine frame: far fewer than this.
    if (declaration.empty() || NumBones > 0xFFFF)
        return D3DERR_INVALIDCALL;
    *ppSkinInfo = new SkinInfo(NumVertices, declaration, NumBones);
    return D3D_OK;
}
