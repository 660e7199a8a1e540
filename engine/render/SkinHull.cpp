/*
 * Bounds a skinned mesh's drawn vertices with one box per bone matrix instead of one box for the
 * whole mesh. Corners reads the vertex layout, then Ranges caches each subset's vertex span from
 * the index buffer, and Groups caches each subset's vertices sorted by the set of palette entries
 * they take a share of. Corners then boxes the current positions group by group and widens each
 * entry's box by its groups' boxes. It merges boxes whose matrices match byte for byte across
 * subsets and returns eight placed corners per merged box. Ranges clears m_grouped whenever it
 * rebuilds, so Groups must run after it to rebuild too.
 */
#include "engine/render/SkinHull.h"

#include "engine/math/BoundingBox.h"
#include "engine/render/BufferLockGuard.h"
#include "engine/render/VertexElementMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A weight this far outside 0 .. 1 moves a vertex by a fraction of a unit at most.
constexpr float kWeightSlack = 1e-3f;

// Byte offsets within one vertex of the three elements the hull reads, plus the number of weight
// floats.
struct Layout {
    UINT position = 0;
    UINT weights = 0;
    int weightCount = 0; // floats the element holds
    UINT indices = 0; // the bytes in memory order, D3DCOLOR or UBYTE4 alike, as the vertex stage takes them
};

// Fails when position, blend weights or blend indices is missing. The weight count relies on
// FLOAT1 .. FLOAT4 being consecutive declaration types, so FLOAT3 gives 2 + 1 = 3.
bool ReadLayout(ID3DXMesh* mesh, Layout* layout)
{
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (FAILED(mesh->GetDeclaration(declaration)))
        return false;
    VertexElementMap map;
    map.Scan(declaration);
    if (!map.position || !map.blendWeights || !map.blendIndices)
        return false;
    layout->position = map.position->Offset;
    layout->weights = map.blendWeights->Offset;
    layout->weightCount = static_cast<int>(map.blendWeights->Type - D3DDECLTYPE_FLOAT1) + 1;
    layout->indices = map.blendIndices->Offset;
    return true;
}

// memcpy instead of a pointer cast, so an element offset need not be float-aligned.
float ReadFloat(const unsigned char* at)
{
    float value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

// The cache is reused only when the mesh pointer, its face count and every subset's first face and
// face count all match the last build that succeeded.
bool SkinHull::Ranges(ID3DXMesh* mesh, const std::vector<SubsetRecord>& subsets)
{
    const DWORD faces = mesh->GetNumFaces();
    const auto sameSubsets = [&] {
        if (m_subsetFaces.size() != subsets.size())
            return false;
        for (size_t s = 0; s < subsets.size(); ++s) {
            if (m_subsetFaces[s] != std::make_pair(subsets[s].faceStart, subsets[s].faceCount))
                return false;
        }
        return true;
    };
    if (mesh == m_mesh && faces == m_faces && sameSubsets())
        return true;
    // Cleared before anything is read, so a failed call forces a rebuild next time, and Groups
    // then sees m_grouped false.
    m_mesh = nullptr;
    m_grouped = false;
    m_ranges.clear();
    m_subsetFaces.clear();
    // The index width follows the mesh option: 32-bit indices with D3DXMESH_32BIT, 16-bit
    // otherwise.
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    void* data = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data)) || !data)
        return false;
    auto unlock = MakeBufferLockGuard<ID3DXBaseMesh>(mesh, &ID3DXBaseMesh::UnlockIndexBuffer);
    const DWORD vertices = mesh->GetNumVertices();
    for (const SubsetRecord& subset : subsets) {
        // Ordered so nothing can overflow: with 100 faces, start 90 and count 20 fails because 20
        // > 100 - 90.
        if (subset.faceStart > faces || subset.faceCount > faces - subset.faceStart)
            return false;
        // A subset with no faces keeps first at UINT32_MAX and is stored as the empty range
        // (UINT32_MAX, UINT32_MAX), so Groups reads none of its vertices.
        uint32_t first = UINT32_MAX, last = 0;
        for (size_t i = size_t(subset.faceStart) * 3; i < size_t(subset.faceStart + subset.faceCount) * 3;
             ++i) {
            const uint32_t index
                = wide ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
            // One index past the vertex count rejects the whole build, which keeps later vertex
            // reads inside the buffer.
            if (index >= vertices)
                return false;
            first = std::min(first, index);
            // last is one past the largest index: indices 5, 9 and 7 give the range 5 .. 10.
            last = std::max(last, index + 1);
        }
        m_ranges.emplace_back(first, first == UINT32_MAX ? first : last);
        m_subsetFaces.emplace_back(subset.faceStart, subset.faceCount);
    }
    m_mesh = mesh;
    m_faces = faces;
    return true;
}

// For each subset it builds a bit mask per vertex of the entries that vertex takes a positive
// share of. It then sorts the (mask, vertex) pairs so that equal masks form one run, and records
// where each run ends in m_order.
void SkinHull::Groups(const unsigned char* bytes, UINT stride, UINT weightsAt, int weightCount,
    UINT indicesAt, DWORD influences)
{
    if (m_grouped && m_influences == influences)
        return;
    m_grouped = true;
    m_influences = influences;
    // Reset on every build, so an untrusted subset is left with no groups and trusted false.
    m_order.assign(m_ranges.size(), {});
    m_groups.assign(m_ranges.size(), {});
    m_trusted.assign(m_ranges.size(), false);
    std::vector<std::pair<uint32_t, uint32_t>> keyed; // entries, vertex
    for (size_t s = 0; s < m_ranges.size(); ++s) {
        const auto [first, last] = m_ranges[s];
        keyed.clear();
        bool trusted = true;
        // Stops at the first weight out of range; the keys gathered so far for that subset are
        // dropped.
        for (uint32_t v = first; v < last && trusted; ++v) {
            const unsigned char* vertex = bytes + size_t(v) * stride;
            // The weights as the vertex stage reads them (a missing w is 1, the rest 0); the
            // last matrix takes what the others leave.
            float weights[4];
            for (int k = 0; k < 4; ++k)
                weights[k] = k < weightCount ? ReadFloat(vertex + weightsAt + 4 * k) : (k == 3 ? 1.0f : 0.0f);
            // With three influences and weights 0.5 and 0.3, the third matrix gets 1 - 0.5 - 0.3 =
            // 0.2; with one influence the only weight is the whole 1.
            float rest = 1.0f;
            uint32_t entries = 0;
            for (DWORD k = 0; k < influences; ++k) {
                const float w = k + 1 < influences ? weights[k] : rest;
                rest -= w;
                trusted = trusted && w >= -kWeightSlack && w <= 1.0f + kWeightSlack;
                // Only a positive share sets a bit; an index byte above 19 is clamped to entry 19.
                if (w > 0.0f)
                    entries |= 1u << std::min<size_t>(vertex[indicesAt + k], kPalette - 1);
            }
            keyed.emplace_back(entries, v);
        }
        if (!trusted)
            continue;
        m_trusted[s] = true;
        // Sorting by mask and then by vertex makes each group one contiguous run: masks 3, 3, 5
        // give the groups {3, end 2} and {5, end 3}.
        std::sort(keyed.begin(), keyed.end());
        for (const auto& [entries, v] : keyed) {
            if (m_groups[s].empty() || m_groups[s].back().entries != entries)
                m_groups[s].push_back({entries, 0});
            m_order[s].push_back(v);
            m_groups[s].back().end = static_cast<uint32_t>(m_order[s].size());
        }
    }
}

bool SkinHull::Corners(ID3DXMesh* mesh, const std::vector<SubsetRecord>& subsets, DWORD influences,
    const PaletteOf& paletteOf, std::vector<Vector3>* out)
{
    out->clear();
    Layout layout;
    // Influences outside 1 .. 4 are refused. ReadLayout runs first, so a mesh without blend
    // elements never touches the cache.
    if (!mesh || influences < 1 || influences > 4 || !ReadLayout(mesh, &layout) || !Ranges(mesh, subsets))
        return false;
    const UINT stride = mesh->GetNumBytesPerVertex();
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)) || !data)
        return false;
    auto unlock = MakeBufferLockGuard<ID3DXBaseMesh>(mesh, &ID3DXBaseMesh::UnlockVertexBuffer);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Groups works on the ranges Ranges has just built or matched.
    Groups(bytes, stride, layout.weights, layout.weightCount, layout.indices, influences);

    // Boxes of one subset's palette entries, and the placed boxes of all subsets so far.
    BoundingBox boxes[kPalette];
    std::vector<std::pair<Matrix4, BoundingBox>> placed;
    // subsets lines up with m_ranges, m_groups and m_trusted by index, because Ranges built or
    // matched them against this same list.
    for (size_t s = 0; s < subsets.size(); ++s) {
        if (!subsets[s].enabled)
            continue;
        // One untrusted enabled subset fails the whole hull, since its vertices could fall outside
        // the boxes.
        if (!m_trusted[s])
            return false;
        std::fill(std::begin(boxes), std::end(boxes), BoundingBox());
        // Each group's box once, then every entry it takes a share of widened by it: the same
        // boxes as each vertex widening each of its entries' own.
        uint32_t begin = 0;
        for (const Group& group : m_groups[s]) {
            BoundingBox box;
            for (uint32_t i = begin; i < group.end; ++i) {
                const unsigned char* vertex = bytes + size_t(m_order[s][i]) * stride + layout.position;
                const Vector3 p(ReadFloat(vertex), ReadFloat(vertex + 4), ReadFloat(vertex + 8));
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    return false;
                box.min
                    = Vector3(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
                box.max
                    = Vector3(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
            }
            begin = group.end;
            if (box.IsEmpty())
                continue;
            // Visits each set bit once: entries &= entries - 1 clears the lowest bit, and
            // __builtin_ctz names it. Mask 0b1010 widens boxes 1 and 3.
            for (uint32_t entries = group.entries; entries != 0; entries &= entries - 1)
                boxes[__builtin_ctz(entries)].Union(box);
        }
        Matrix4 palette[kPalette];
        paletteOf(s, palette);
        for (size_t j = 0; j < kPalette; ++j) {
            if (boxes[j].IsEmpty())
                continue;
            // Subsets share bones: one box per matrix keeps the corners few.
            const auto same = std::find_if(placed.begin(), placed.end(), [&](const auto& entry) {
                return std::memcmp(&entry.first, &palette[j], sizeof(Matrix4)) == 0;
            });
            if (same != placed.end())
                same->second.Union(boxes[j]);
            else
                placed.emplace_back(palette[j], boxes[j]);
        }
    }
    for (const auto& [matrix, box] : placed) {
        // Bit 2 of corner picks x, bit 1 picks y and bit 0 picks z: corner 5 (binary 101) is
        // (max.x, min.y, max.z).
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 p(corner & 4 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                corner & 1 ? box.max.z : box.min.z);
            out->push_back(TransformPointInPlace(p, matrix));
        }
    }
    // out is empty when no enabled subset produced a box, and that is reported as failure.
    return !out->empty();
}
