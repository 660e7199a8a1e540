#pragma once
// A cylinder of radius r round the z axis from -h/2 to +h/2: c + 1 columns of s + 1 vertices
// (the first and last column coincide, with u 1 and 0), then the centres of the top and the
// bottom; (c + 1)(s + 1) + 2 vertices, 6cs side indices and, when closed, 6c more for the caps.
// Fewer than 1 segment or stack make no cylinder: the shape stays empty.

#include "engine/render/PrimitiveMesh.h"

class CylinderMesh : public PrimitiveMesh {
public:
    CylinderMesh(uint32_t segments, uint32_t stacks, bool closed, float radius, float height);

    bool Closed() const { return m_closed; }

private:
    bool m_closed;
};
