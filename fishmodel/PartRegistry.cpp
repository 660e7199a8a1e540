/*
 * Build clears the three maps and calls AddTags for each node. For each tagged material, AddTags
 * collects the distinct vertex positions of the subsets that use it, keyed by the tag without its
 * "0000-" prefix. FormGroups then moves parts whose names end in 1..9 into m_numbered, appending
 * their positions to their group's entry in m_parts. Find looks in m_parts before m_numbered, so a
 * group or part shadows a frame of the same name.
 */
#include "fishmodel/PartRegistry.h"

#include "engine/render/BufferLockGuard.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/VertexPositions.h"

#include <algorithm>
#include <cstring>

namespace {

// The tag of a texture name: from "0000-" to the last '.' after it; empty when there is none.
std::string TagOf(const std::string& texture)
{
    // For example, "fin0000-tail.bmp" gives the tag "0000-tail", and AddTags keys its positions as
    // "tail".
    const size_t at = texture.find("0000-");
    if (at == std::string::npos)
        return std::string();
    const size_t dot = texture.rfind('.');
    // The last dot must lie at or after the end of "0000-". A name whose only dots come before or
    // inside the prefix has no tag.
    if (dot == std::string::npos || dot < at + 5)
        return std::string();
    return texture.substr(at, dot - at);
}

bool EndsInFrameDigit(const std::string& name)
{
    // Only 1..9 count, so a name ending in 0, such as "mo10", stays a plain part.
    return !name.empty() && name.back() >= '1' && name.back() <= '9';
}

} // namespace

void PartRegistry::Build(const ModelMeshList& meshes)
{
    m_parts.clear();
    m_numbered.clear();
    m_groups.clear();
    for (const StrongHandle<MeshNode>& node : meshes) {
        if (node)
            AddTags(*node);
    }
    FormGroups();
}

void PartRegistry::AddTags(MeshNode& node)
{
    MeshWrapper* wrapper = node.Mesh().Get();
    ID3DXMesh* mesh = wrapper ? wrapper->Mesh() : nullptr;
    if (!mesh)
        return;
    const std::vector<MaterialRecord>& records = node.MaterialRecords();
    const std::vector<SubsetRecord>& subsets = wrapper->Subsets();
    // The index width follows the mesh option: 4 bytes for 32-bit meshes, else 2.
    const size_t indexSize = (mesh->GetOptions() & D3DXMESH_32BIT) ? 4 : 2;
    const uint64_t indexCount = static_cast<uint64_t>(mesh->GetNumFaces()) * 3;
    for (const MaterialRecord& record : records) {
        const std::string tag = TagOf(record.textureName);
        if (tag.empty())
            continue;
        std::vector<uint32_t> used;
        {
            const uint8_t* indices = nullptr;
            // A lock failure abandons this node's remaining records but keeps the parts already
            // added.
            if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices)) || !indices)
                return;
            // The guard unlocks the index buffer when this block ends, before the vertex buffer is
            // opened below.
            auto guard = MakeBufferLockGuard<ID3DXBaseMesh>(mesh, &ID3DXBaseMesh::UnlockIndexBuffer);
            for (size_t s = 0; s < subsets.size(); ++s) {
                // Subsets match by substring, so every subset whose texture contains the tag
                // counts. Two records with the same tag each append the same positions to one
                // entry.
                const MaterialRecord* own = node.RecordOfSubset(s);
                if (!own || own->textureName.find(tag) == std::string::npos)
                    continue;
                const uint64_t first = static_cast<uint64_t>(subsets[s].faceStart) * 3;
                // The end is clamped to the index count, so a subset running past the last face
                // reads no further.
                const uint64_t last
                    = std::min(indexCount, first + static_cast<uint64_t>(subsets[s].faceCount) * 3);
                for (uint64_t i = first; i < last; ++i) {
                    uint32_t index = 0;
                    // Copying indexSize bytes into the zeroed 32-bit value puts a 16-bit index in
                    // its low bytes on the little-endian platform.
                    std::memcpy(&index, indices + i * indexSize, indexSize);
                    used.push_back(index);
                }
            }
        }
        // Sorting and then unique leave each vertex once, in index order, so a corner shared by
        // several faces gives one position.
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        VertexPositions vertices(mesh, D3DLOCK_READONLY);
        if (!vertices.IsOpen())
            return;
        // operator[] creates the entry even when no index turns out to be in range.
        std::vector<Vector3>& positions = m_parts[tag.substr(5)];
        for (uint32_t index : used) {
            if (index < vertices.Count())
                positions.push_back(vertices.Get(index));
        }
    }
}

void PartRegistry::FormGroups()
{
    std::vector<std::string> numbered;
    for (const auto& [name, positions] : m_parts) {
        if (EndsInFrameDigit(name))
            numbered.push_back(name);
    }
    // The map gives them sorted by byte order already.
    std::string group;
    int frames = 0;
    for (const std::string& name : numbered) {
        // A name ending in '1' opens a new group named without the digit, first closing the
        // previous group with its frame count. For example, "mo1", "mo2", "mo3" give group "mo"
        // with 3 frames, its positions in that order.
        if (name.back() == '1') {
            if (!group.empty())
                m_groups[group] = frames;
            group = name.substr(0, name.size() - 1);
            frames = 0;
            // The group's entry starts empty, so a plain part that already had the group's name
            // loses its positions to the frames.
            m_parts[group].clear();
        }
        std::vector<Vector3> positions = std::move(m_parts[name]);
        m_parts.erase(name);
        // A frame that sorts before any name ending in '1', such as "mo2" with no "mo1", joins no
        // group but is still moved to m_numbered.
        if (!group.empty()) {
            std::vector<Vector3>& all = m_parts[group];
            all.insert(all.end(), positions.begin(), positions.end());
            ++frames;
        }
        m_numbered[name] = std::move(positions);
    }
    // The last group is closed here, after the loop.
    if (!group.empty())
        m_groups[group] = frames;
}

const std::vector<Vector3>* PartRegistry::Find(const std::string& name) const
{
    auto part = m_parts.find(name);
    if (part != m_parts.end())
        return &part->second;
    auto frame = m_numbered.find(name);
    return frame != m_numbered.end() ? &frame->second : nullptr;
}
