/*
 * Lays the vertices row by row along z, then two triangles for each cell from its corners.
 */
#include "engine/render/GridMesh.h"

GridMesh::GridMesh(uint32_t a, uint32_t b, float w, float d, const Vector3& o)
    : m_columns(a + 1), m_rows(b + 1), m_width(w), m_depth(d)
{
    // The cell size divides by the cell counts.
    if (a < 1 || b < 1)
        return;
    for (uint32_t i = 0; i <= b; ++i) {
        for (uint32_t j = 0; j <= a; ++j) {
            const float x = -w / 2 + j * w / a;
            const float z = -d / 2 + i * d / b;
            m_vertices.push_back({o.x + x, o.y, o.z + z, 0.0f, 1.0f, 0.0f, x, z});
        }
    }
    for (uint32_t i = 0; i < b; ++i) {
        for (uint32_t j = 0; j < a; ++j) {
            // q is the cell's corner in row i, and q + a + 1 the same corner in the next row: for
            // a = 2, cell (0,0) gives triangles 0,3,4 and 0,4,1.
            const uint32_t q = i * (a + 1) + j;
            Triangle(q, q + a + 1, q + a + 2);
            Triangle(q, q + a + 2, q + 1);
        }
    }
}
