/*
 * Copies a D3DX mesh's vertex positions and 16-bit indices into positions_ and indices_. It then
 * builds a volume tree with one MeshHullShape for each triangle whose indices are in range, and
 * each shape points into those vectors. A null mesh, or one that yields no triangle, leaves the
 * tree empty.
 */
#include "engine/collide/MeshCopy.h"

#include "engine/collide/MeshHullShape.h"

#include <cstring>
#include <vector>

MeshCopy::MeshCopy(ID3DXBaseMesh* mesh)
{
    if (mesh)
        Build(mesh);
    // Also covers a mesh that gave no triangle, putting the tree in its empty state.
    if (Count() == 0)
        VolumeTreeShape::Build(nullptr, 0);
}

void MeshCopy::Build(ID3DXBaseMesh* mesh)
{
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    mesh->GetVertexBuffer(&vertexBuffer);
    mesh->GetIndexBuffer(&indexBuffer);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    D3DVERTEXBUFFER_DESC vertexDesc = {};
    D3DINDEXBUFFER_DESC indexDesc = {};
    // A position is a vertex's first 12 bytes (three floats), so a shorter stride is refused.
    bool usable = vertexBuffer && indexBuffer && stride >= 12;
    if (usable)
        usable = SUCCEEDED(vertexBuffer->GetDesc(&vertexDesc)) && SUCCEEDED(indexBuffer->GetDesc(&indexDesc))
            && indexDesc.Format == D3DFMT_INDEX16;
    if (usable) {
        const BYTE* vertices = nullptr;
        if (SUCCEEDED(vertexBuffer->Lock(0, 0, (void**)&vertices, D3DLOCK_READONLY)) && vertices) {
            // Example: a 3600-byte buffer at stride 36 holds 100 vertices.
            const UINT count = vertexDesc.Size / stride;
            positions_.resize(count);
            for (UINT i = 0; i < count; ++i)
                std::memcpy(&positions_[i], vertices + static_cast<size_t>(i) * stride, 12);
            vertexBuffer->Unlock();
        }
        const uint16_t* indices = nullptr;
        if (SUCCEEDED(indexBuffer->Lock(0, 0, (void**)&indices, D3DLOCK_READONLY)) && indices) {
            indices_.assign(indices, indices + indexDesc.Size / 2);
            indexBuffer->Unlock();
        }
    }
    // Released whether or not the copy succeeded; the copied vectors do not depend on the buffers.
    if (vertexBuffer)
        vertexBuffer->Release();
    if (indexBuffer)
        indexBuffer->Release();

    // Only whole triangles whose corners are among the copied positions: a trailing part of a
    // triangle or an index past the vertices would be read beyond the arrays.
    std::vector<PointCloudShape*> triangles;
    // t + 3 <= size drops one or two trailing indices: with 7 indices, triangles start at 0 and 3.
    for (size_t t = 0; t + 3 <= indices_.size(); t += 3) {
        if (indices_[t] >= positions_.size() || indices_[t + 1] >= positions_.size()
            || indices_[t + 2] >= positions_.size())
            continue;
        // Stride 12 over positions_; the vectors are not changed afterwards, so these pointers
        // stay valid for the tree.
        triangles.push_back(new MeshHullShape(positions_.data(), 12, &indices_[t]));
    }
    if (!triangles.empty())
        VolumeTreeShape::Build(triangles.data(), static_cast<int>(triangles.size()));
}
