#pragma once
// A flat grid in the plane y = origin.y, width along x and depth along z centred on the origin,
// of a x b cells: (a + 1)(b + 1) vertices facing up (+y), 6ab indices. A grid without cells along
// either axis is empty.

#include "engine/math/Vector3.h"
#include "engine/render/PrimitiveMesh.h"

class GridMesh : public PrimitiveMesh {
public:
    GridMesh(uint32_t cellsX, uint32_t cellsZ, float width, float depth, const Vector3& origin);

    uint32_t Columns() const { return m_columns; }
    uint32_t Rows() const { return m_rows; }
    float Width() const { return m_width; }
    float Depth() const { return m_depth; }

private:
    uint32_t m_columns;
    uint32_t m_rows;
    float m_width;
    float m_depth;
};
