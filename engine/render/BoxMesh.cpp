/*
 * Builds cube meshes from a fixed corner order and two index tables, one per winding, and fits a
 * cube to a bounding box by stretching the unit cube.
 */
#include "engine/render/BoxMesh.h"

#include "engine/math/BoundingBox.h"

namespace {

const uint32_t kOutward[36] = {7, 6, 2, 7, 2, 3, 5, 0, 4, 5, 1, 0, 7, 5, 4, 7, 4, 6, 6, 4, 0, 6, 0, 2, 2, 0,
    1, 2, 1, 3, 3, 1, 5, 3, 5, 7};
const uint32_t kInward[36] = {7, 2, 6, 7, 3, 2, 5, 4, 0, 5, 0, 1, 7, 4, 5, 7, 6, 4, 6, 0, 4, 6, 2, 0, 2, 1, 0,
    2, 3, 1, 3, 5, 1, 3, 7, 5};

// Texture coordinates by corner.
const float kUv[8][2] = {{1, 0}, {1, 1}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 1}, {0, 0}};

} // namespace

BoxMesh::BoxMesh(float edge, bool inward)
{
    const float h = edge / 2;
    // Each bit of i picks a sign: index 5 (binary 101) gives corner (h, -h, h).
    for (uint32_t i = 0; i < 8; ++i)
        m_vertices.push_back(At(i & 4 ? h : -h, i & 2 ? h : -h, i & 1 ? h : -h, kUv[i][0], kUv[i][1]));
    const uint32_t* table = inward ? kInward : kOutward;
    m_indices.assign(table, table + 36);
}

BoxMesh BoxMesh::FromBox(const BoundingBox& box, bool inward)
{
    // Edge 1 puts the corners at -0.5 and 0.5, so scaling by size and adding the centre lands them
    // on min and max: a size of 4 and a centre of 1 on x give -0.5 * 4 + 1 = -1 and 0.5 * 4 + 1 =
    // 3.
    BoxMesh mesh(1.0f, inward);
    const Vector3 size = box.max - box.min;
    const Vector3 centre = box.Centre();
    for (PrimitiveVertex& v : mesh.m_vertices) {
        v.x = v.x * size.x + centre.x;
        v.y = v.y * size.y + centre.y;
        v.z = v.z * size.z + centre.z;
    }
    return mesh;
}
