#pragma once
// Orders the triangles of a fish mesh's "-d." subsets (the body, drawn blended without a depth
// sort) so that it looks right from the usual side views, once, in the mesh's index buffer:
// triangles away from the mesh's outer x edge first, from the outside in, then the triangles of
// the outer band (the quarter of the width next to max x), from the inside out. It also collects
// the distinct vertices of those subsets, which the part animators search for the vertices they
// move. The part model and its clones share one sorter.

#include <cstdint>
#include <vector>

class MeshParts;

class FaceSorter {
public:
    FaceSorter() = default;
    virtual ~FaceSorter() = default;

    // Empties the vertex list; then, for a node with a mesh, sorts each subset whose material's
    // texture name contains "-d." within its own index range and collects the distinct vertex
    // indices of those subsets, ascending. A mesh with 32-bit indices (or more vertices than 16
    // bits reach) is left untouched and gives none.
    void SortFaces(MeshParts& node);

    const std::vector<uint16_t>& Vertices() const { return m_vertices; }

private:
    std::vector<uint16_t> m_vertices;
};
