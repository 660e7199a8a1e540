#pragma once
// A copy of a D3DX mesh's positions and triangles in system memory, as a bounding-volume tree of
// triangle shapes, so that a fish can be hit-tested and collided against its real mesh without
// touching Direct3D buffers. Only meshes with 16-bit indices are copied; any other leaves the
// copy empty (no triangles: every query misses).

#include "engine/collide/VolumeTreeShape.h"

#include <d3dx9.h>

class MeshCopy : public VolumeTreeShape {
public:
    explicit MeshCopy(ID3DXBaseMesh* mesh);
    ~MeshCopy() override = default;

    int TriangleCount() const { return Count(); }

private:
    void Build(ID3DXBaseMesh* mesh);
};
