#pragma once
// Where a skinned mesh's vertices can lie as it is drawn now, much tighter than its whole box
// placed by every bone. A skinned vertex is a weighted mean of its places under its bones; when
// the weights lie between 0 and 1, it lies inside the hull of those places. So each palette entry
// of each subset gets the box of the vertices (as the mesh holds them now, parts moved) that the
// subset blends with a share of that entry, and the hull of those boxes placed by their entries
// holds every vertex drawn. A fin then widens only the box its own bones carry, and a fish turned
// across the view no longer covers the rectangle of its whole box turned with it.

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshWrapper.h"

#include <d3dx9mesh.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class SkinHull {
public:
    static constexpr size_t kPalette = 20;
    // Fills the palette subset draws with (entries it leaves alone stay the identity).
    using PaletteOf = std::function<void(size_t subset, Matrix4 palette[kPalette])>;

    // The corners of the boxes placed by their palette entries, for the enabled subsets of mesh
    // blended over `influences` matrices (1 .. 4) as SkinnedVertices blends them.
    // False, with out empty, when the hull cannot be trusted: the vertices or faces cannot be read,
    // a layout the vertex stage would not blend, a weight outside 0 .. 1 (a vertex could then lie
    // outside), a position that is not finite, or no vertex drawn at all.
    bool Corners(ID3DXMesh* mesh, const std::vector<SubsetRecord>& subsets, DWORD influences,
        const PaletteOf& paletteOf, std::vector<Vector3>* out);

private:
    // The first and one past the last vertex each subset's faces use, read from the index buffer
    // once per mesh and set of subsets (faces move between draws only within their subset).
    bool Ranges(ID3DXMesh* mesh, const std::vector<SubsetRecord>& subsets);
    // Each subset's vertices grouped by the palette entries they take a share of. Weights and
    // indices stay as the mesh was made (moving a part moves positions only), so they are read
    // once per mesh, set of subsets and number of influences, not at every draw. A subset with a
    // weight outside 0 .. 1 is not trusted (a vertex of it could lie outside the hull).
    void Groups(const unsigned char* bytes, UINT stride, UINT weightsAt, int weightCount, UINT indicesAt,
        DWORD influences);

    // Vertices of one subset that take a share of the same palette entries (bit j: entry j).
    struct Group {
        uint32_t entries = 0;
        uint32_t end = 0; // one past its last vertex in m_order[subset]
    };

    ID3DXMesh* m_mesh = nullptr;
    DWORD m_faces = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_ranges;
    std::vector<std::pair<uint32_t, uint32_t>> m_subsetFaces; // first face and count, per subset
    bool m_grouped = false;
    DWORD m_influences = 0;
    std::vector<std::vector<uint32_t>> m_order; // per subset, its vertices group after group
    std::vector<std::vector<Group>> m_groups;
    std::vector<bool> m_trusted; // per subset
};
