// Attribute sorting and compaction in place, adjacency and point representatives.

#include "platform/d3dx9/mesh/DataBuffer.h"
#include "platform/d3dx9/mesh/Mesh.h"
#include "platform/d3dx9/mesh/MeshAdjacency.h"

#include <algorithm>
#include <numeric>

namespace platform::d3dx9 {

// The caller's array must hold three entries per face. The adjacency comes from positions merged
// within epsilon, then from matching edges between those points.
HRESULT Mesh::GenerateAdjacency(FLOAT epsilon, DWORD* adjacency)
{
    if (!adjacency)
        return D3DERR_INVALIDCALL;
    MeshContents contents;
    if (HRESULT hr = ReadContents(&contents); FAILED(hr))
        return hr;
    const std::vector<DWORD> result
        = AdjacencyFromPointReps(contents.indices, PointRepsByPosition(contents, epsilon));
    std::copy(result.begin(), result.end(), adjacency);
    return D3D_OK;
}

// Fills one entry per vertex. An adjacency naming a face that doesn't exist, or an out-of-range
// corner, fails before anything is written.
HRESULT Mesh::ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* pointReps)
{
    if (!adjacency || !pointReps)
        return D3DERR_INVALIDCALL;
    MeshContents contents;
    if (HRESULT hr = ReadContents(&contents); FAILED(hr))
        return hr;
    std::vector<DWORD> reps;
    if (!PointRepsFromAdjacency(contents.indices, contents.VertexCount(), adjacency, &reps))
        return D3DERR_INVALIDCALL;
    std::copy(reps.begin(), reps.end(), pointReps);
    return D3D_OK;
}

HRESULT Mesh::OptimizeInplace(
    DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap, LPD3DXBUFFER* vertexRemap)
{
    // Cleared first, so the caller sees null on every failure path.
    if (vertexRemap)
        *vertexRemap = nullptr;
    // WriteContents replaces the attribute buffer, so a locked one must not be swapped out.
    if (m_attributesLocked)
        return D3DERR_INVALIDCALL;
    MeshContents contents;
    if (HRESULT hr = ReadContents(&contents); FAILED(hr))
        return hr;
    const DWORD faces = contents.FaceCount();
    const DWORD vertices = contents.VertexCount();
    // Every index must be in range, because the placed and newVertex tables are indexed by it
    // below.
    for (uint32_t index : contents.indices) {
        if (index >= vertices)
            return D3DERR_INVALIDCALL;
    }
    const bool sort = (flags & D3DXMESHOPT_ATTRSORT) != 0;
    const bool compact = (flags & D3DXMESHOPT_COMPACT) != 0;

    // Given adjacency is taken as three entries per face. Otherwise it is built from exactly equal
    // positions.
    std::vector<DWORD> adjacency;
    if (adjacencyIn)
        adjacency.assign(adjacencyIn, adjacencyIn + static_cast<size_t>(faces) * 3);
    else
        adjacency = AdjacencyFromPointReps(contents.indices, PointRepsByPosition(contents, 0.0f));

    // Faces: by attribute id, in their order within one id.
    std::vector<DWORD> faceOrder(faces);
    std::iota(faceOrder.begin(), faceOrder.end(), 0);
    if (sort) {
        // The sort is stable, so faces with the same id keep their old relative order.
        std::stable_sort(faceOrder.begin(), faceOrder.end(),
            [&](DWORD a, DWORD b) { return contents.attributes[a] < contents.attributes[b]; });
    }

    // Vertices: those of each attribute in turn, in their own order; then, unless compacting, the
    // vertices no face uses.
    std::vector<DWORD> vertexOrder;
    std::vector<bool> placed(vertices, false);
    // Example: attributes [1,0,1] with faces (0,1,4), (2,3,0), (4,5,1) give faceOrder [1,0,2].
    // Attribute 0 places 0,2,3; attribute 1 then adds 1,4,5. A vertex shared by two attributes
    // stays in the group that reached it first.
    if (sort || compact) {
        size_t first = 0;
        while (first < faceOrder.size()) {
            size_t last = first;
            const DWORD attribute = contents.attributes[faceOrder[first]];
            std::vector<DWORD> used;
            // Without sorting, the condition stays true for every face. All faces then form one
            // group, so compaction alone keeps the used vertices in old order and drops the rest.
            while (last < faceOrder.size() && (!sort || contents.attributes[faceOrder[last]] == attribute)) {
                for (int corner = 0; corner < 3; ++corner) {
                    const DWORD v = contents.indices[faceOrder[last] * 3 + static_cast<DWORD>(corner)];
                    if (!placed[v]) {
                        placed[v] = true;
                        used.push_back(v);
                    }
                }
                ++last;
            }
            std::sort(used.begin(), used.end());
            vertexOrder.insert(vertexOrder.end(), used.begin(), used.end());
            first = last;
        }
        if (!compact) {
            for (DWORD v = 0; v < vertices; ++v) {
                if (!placed[v])
                    vertexOrder.push_back(v);
            }
        }
    } else {
        vertexOrder.resize(vertices);
        std::iota(vertexOrder.begin(), vertexOrder.end(), 0);
    }
    // Dropped vertices keep kNoFace. No face refers to them, so the value is never read into an
    // index.
    std::vector<DWORD> newVertex(vertices, kNoFace);
    for (DWORD i = 0; i < vertexOrder.size(); ++i)
        newVertex[vertexOrder[i]] = i;
    // newFace inverts faceOrder, translating old face numbers in the adjacency to their new
    // positions.
    std::vector<DWORD> newFace(faces);
    for (DWORD i = 0; i < faces; ++i)
        newFace[faceOrder[i]] = i;

    MeshContents result;
    result.declaration = contents.declaration;
    result.stride = contents.stride;
    result.vertices.resize(vertexOrder.size() * contents.stride);
    for (size_t i = 0; i < vertexOrder.size(); ++i)
        std::copy_n(contents.vertices.begin() + static_cast<std::ptrdiff_t>(vertexOrder[i] * contents.stride),
            contents.stride, result.vertices.begin() + static_cast<std::ptrdiff_t>(i * contents.stride));
    result.indices.resize(contents.indices.size());
    result.attributes.resize(faces);
    std::vector<DWORD> newAdjacency(static_cast<size_t>(faces) * 3);
    for (DWORD i = 0; i < faces; ++i) {
        const DWORD old = faceOrder[i];
        for (int corner = 0; corner < 3; ++corner) {
            result.indices[i * 3 + static_cast<DWORD>(corner)]
                = newVertex[contents.indices[old * 3 + static_cast<DWORD>(corner)]];
            const DWORD across = adjacency[old * 3 + static_cast<DWORD>(corner)];
            // Entries that are not a valid face, kNoFace included, stay kNoFace.
            newAdjacency[i * 3 + static_cast<DWORD>(corner)] = across < faces ? newFace[across] : kNoFace;
        }
        result.attributes[i] = contents.attributes[old];
    }
    // The table is rebuilt from the new runs only when sorting; otherwise the existing table is
    // kept unchanged.
    result.table = sort ? AttributeRuns(result.indices, result.attributes) : contents.table;
    // The outputs are written only after the mesh has been replaced, so a failure leaves the
    // caller's arrays untouched.
    if (HRESULT hr = WriteContents(result); FAILED(hr))
        return hr;
    if (adjacencyOut)
        std::copy(newAdjacency.begin(), newAdjacency.end(), adjacencyOut);
    // Both remaps map a new position to the old face or vertex number.
    if (faceRemap)
        std::copy(faceOrder.begin(), faceOrder.end(), faceRemap);
    if (vertexRemap)
        *vertexRemap = MakeBuffer(vertexOrder.data(), vertexOrder.size());
    return D3D_OK;
}

} // namespace platform::d3dx9
