#include "engine/render/FaceSorter.h"

#include "engine/render/BufferLockGuard.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/MeshNode.h"

#include <algorithm>
#include <cstring>

void FaceSorter::SortFaces(MeshNode& node)
{
    m_vertices.clear();
    MeshWrapper* wrapper = node.Mesh().Get();
    ID3DXMesh* mesh = wrapper ? wrapper->Mesh() : nullptr;
    if (!mesh || (mesh->GetOptions() & D3DXMESH_32BIT) || mesh->GetNumVertices() > 0x10000)
        return;
    const uint64_t indexCount = static_cast<uint64_t>(mesh->GetNumFaces()) * 3;
    const uint16_t* indices = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices)) || !indices)
        return;
    auto guard = MakeBufferLockGuard<ID3DXBaseMesh>(mesh, &ID3DXBaseMesh::UnlockIndexBuffer);
    const std::vector<SubsetRecord>& subsets = wrapper->Subsets();
    for (size_t s = 0; s < subsets.size(); ++s) {
        const MaterialRecord* record = node.RecordOfSubset(s);
        if (!record || record->textureName.find("-d.") == std::string::npos)
            continue;
        const uint64_t first = static_cast<uint64_t>(subsets[s].faceStart) * 3;
        const uint64_t last = std::min(indexCount, first + static_cast<uint64_t>(subsets[s].faceCount) * 3);
        for (uint64_t i = first; i < last; ++i) {
            if (indices[i] < mesh->GetNumVertices())
                m_vertices.push_back(indices[i]);
        }
    }
    std::sort(m_vertices.begin(), m_vertices.end());
    m_vertices.erase(std::unique(m_vertices.begin(), m_vertices.end()), m_vertices.end());
}
