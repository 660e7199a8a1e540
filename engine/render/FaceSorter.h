#pragma once
// The triangles of a fish mesh's "-d." subsets (the body, drawn blended without a depth sort) and
// the distinct vertices they use, which the part animators search for the vertices they move.
//
// Placeholder: the triangle reordering (outside in, then the outer band inside out) comes with the
// render passes; this one collects the vertex list and leaves the triangles in their order.

#include <cstdint>
#include <vector>

class MeshNode;

class FaceSorter {
public:
    FaceSorter() = default;
    virtual ~FaceSorter() = default;

    // Empties the vertex list, then collects the distinct vertex indices of every subset whose
    // material's texture name contains "-d.", ascending. A mesh with 32-bit indices or more
    // vertices than 16 bits reach gives none.
    void SortFaces(MeshNode& node);

    const std::vector<uint16_t>& Vertices() const { return m_vertices; }

private:
    std::vector<uint16_t> m_vertices;
};
