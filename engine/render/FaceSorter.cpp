/*
 * Works on the subsets whose material texture name holds "-d.". It reorders each such subset's
 * triangles in the 16-bit index buffer by how far their corners reach along x. It then gathers the
 * sorted, unique vertex indices those subsets use into m_vertices. Sorting needs a bounding box
 * and both buffers locked. The gathering pass locks the index buffer again, read-only, and runs
 * even when sorting was skipped.
 */
#include "engine/render/FaceSorter.h"

#include "engine/render/BufferLockGuard.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MeshParts.h"
#include "engine/render/MeshWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Triangle {
    uint16_t corners[3];
    float reach; // the largest |x| of its corners
};

// The faces [first, last) of a subset as index triples in the order: outside the band by reach
// descending, then inside the band by reach ascending.
void SortRange(uint16_t* indices, uint64_t first, uint64_t last, const BYTE* vertices, DWORD stride,
    DWORD vertexCount, float edge, float band)
{
    std::vector<Triangle> triangles;
    triangles.reserve(static_cast<size_t>((last - first) / 3));
    // Only whole triples are taken, and indices left over at the end of a range stay where they
    // are.
    for (uint64_t i = first; i + 3 <= last; i += 3) {
        Triangle t;
        t.reach = 0.0f;
        for (int k = 0; k < 3; ++k) {
            t.corners[k] = indices[i + k];
            float x = 0.0f;
            if (t.corners[k] < vertexCount)
                std::memcpy(&x, vertices + static_cast<size_t>(t.corners[k]) * stride, sizeof x);
            t.reach = std::max(t.reach, std::fabs(x));
        }
        triangles.push_back(t);
    }
    // Example: a box from -2 to 2 gives edge 2 and band 1. Reach 1.5 is in the band (2 - 1.5 < 1),
    // and reach 0.5 is not.
    const auto inBand = [edge, band](const Triangle& t) { return edge - t.reach < band; };
    std::stable_sort(triangles.begin(), triangles.end(), [&](const Triangle& a, const Triangle& b) {
        const bool aIn = inBand(a), bIn = inBand(b);
        if (aIn != bIn)
            return bIn;
        return aIn ? a.reach < b.reach : a.reach > b.reach;
    });
    uint64_t i = first;
    for (const Triangle& t : triangles) {
        std::memcpy(indices + i, t.corners, sizeof t.corners);
        i += 3;
    }
}

} // namespace

void FaceSorter::SortFaces(MeshParts& node)
{
    // Cleared first, so every early return leaves it empty.
    m_vertices.clear();
    MeshWrapper* wrapper = node.Mesh().Get();
    ID3DXMesh* mesh = wrapper ? wrapper->Mesh() : nullptr;
    // Indices are read and written as 16-bit values: any other buffer would be corrupted.
    if (!mesh || (mesh->GetOptions() & D3DXMESH_32BIT) || mesh->GetNumVertices() > 0x10000)
        return;
    const std::vector<SubsetRecord>& subsets = wrapper->Subsets();
    std::vector<size_t> selected;
    for (size_t s = 0; s < subsets.size(); ++s) {
        const MaterialRecord* record = node.RecordOfSubset(s);
        if (record && record->textureName.find("-d.") != std::string::npos)
            selected.push_back(s);
    }
    if (selected.empty())
        return;

    const uint64_t indexCount = static_cast<uint64_t>(mesh->GetNumFaces()) * 3;
    const auto range = [&](size_t s, uint64_t* first, uint64_t* last) {
        *first = std::min(indexCount, static_cast<uint64_t>(subsets[s].faceStart) * 3);
        *last = std::min(indexCount, *first + static_cast<uint64_t>(subsets[s].faceCount) * 3);
    };

    if (const BoundingBox* box = wrapper->GetBoundingBox()) {
        const float band = (box->max.x - box->min.x) * 0.25f;
        const float edge = box->max.x;
        const BYTE* vertices = nullptr;
        uint16_t* indices = nullptr;
        if (SUCCEEDED(mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices)) && vertices) {
            auto vertexGuard = MakeBufferLockGuard<ID3DXBaseMesh>(mesh, &ID3DXBaseMesh::UnlockVertexBuffer);
            if (SUCCEEDED(mesh->LockIndexBuffer(0, (void**)&indices)) && indices) {
                // The guards unlock in reverse order, the index buffer before the vertex buffer.
                auto indexGuard = MakeBufferLockGuard<ID3DXBaseMesh>(mesh, &ID3DXBaseMesh::UnlockIndexBuffer);
                for (size_t s : selected) {
                    uint64_t first, last;
                    range(s, &first, &last);
                    SortRange(indices, first, last, vertices, mesh->GetNumBytesPerVertex(),
                        mesh->GetNumVertices(), edge, band);
                }
            }
        }
    }

    const uint16_t* indices = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices)) || !indices)
        return;
    auto guard = MakeBufferLockGuard<ID3DXBaseMesh>(mesh, &ID3DXBaseMesh::UnlockIndexBuffer);
    for (size_t s : selected) {
        uint64_t first, last;
        range(s, &first, &last);
        for (uint64_t i = first; i < last; ++i) {
            if (indices[i] < mesh->GetNumVertices())
                m_vertices.push_back(indices[i]);
        }
    }
    // Sorting and then removing repeats leaves each used vertex once, in ascending order.
    std::sort(m_vertices.begin(), m_vertices.end());
    m_vertices.erase(std::unique(m_vertices.begin(), m_vertices.end()), m_vertices.end());
}
