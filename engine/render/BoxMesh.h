#pragma once
// A cube of edge s round the origin: 8 corners (x from bit 2 of the index, y from bit 1, z from
// bit 0; normal = position) and 12 triangles facing out, or facing in (the second and third
// corner of each triangle swapped) for a box seen from inside.

#include "engine/render/PrimitiveMesh.h"

struct BoundingBox;

class BoxMesh : public PrimitiveMesh {
public:
    BoxMesh(float edge, bool inward);

    // The box of edge 1 stretched over box: positions scaled by its size per axis and moved to its
    // centre; the normals stay those of the unit box.
    static BoxMesh FromBox(const BoundingBox& box, bool inward);
};
