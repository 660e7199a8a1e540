// The primitive meshes: their counts, their indices within their vertices, the shapes they make
// (sphere radius, cylinder caps, grid corners, box faces turned out or in), and empty shapes for
// sizes that make none.

#include "engine/math/BoundingBox.h"
#include "engine/render/BoxMesh.h"
#include "engine/render/CylinderMesh.h"
#include "engine/render/GridMesh.h"
#include "engine/render/SphereMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tmtest {
namespace {

Vector3 Position(const PrimitiveMesh& mesh, uint32_t i)
{
    const PrimitiveVertex& v = mesh.Vertices()[i];
    return Vector3(v.x, v.y, v.z);
}

// The sum over triangles of (b - a) x (c - a) . (centroid - centre): positive when they face away
// from the centre, the way the box's outward table turns its faces.
float Outwardness(const PrimitiveMesh& mesh, const Vector3& centre)
{
    float sum = 0;
    const auto& indices = mesh.Indices();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3 a = Position(mesh, indices[t]), b = Position(mesh, indices[t + 1]),
                      c = Position(mesh, indices[t + 2]);
        const Vector3 normal = Vector3(b - a).Cross(c - a);
        sum += normal.Dot((a + b + c) * (1.0f / 3) - centre);
    }
    return sum;
}

TEST(PrimitiveMesh, CountsAndIndicesOfEveryShape)
{
    const struct {
        const char* name;
        std::shared_ptr<PrimitiveMesh> mesh;
        uint32_t vertices, indices;
    } cases[] = {
        {"sphere 8", std::make_shared<SphereMesh>(8, 1.0f), 121, 672},
        {"sphere 2: no band between rings", std::make_shared<SphereMesh>(2, 1.0f), 7, 24},
        {"sphere 1 makes none", std::make_shared<SphereMesh>(1, 1.0f), 0, 0},
        {"closed cylinder", std::make_shared<CylinderMesh>(16, 1, true, 1.0f, 1.0f), 36, 192},
        {"open cylinder", std::make_shared<CylinderMesh>(16, 1, false, 1.0f, 1.0f), 36, 96},
        {"cylinder of no stacks makes none", std::make_shared<CylinderMesh>(16, 0, true, 1.0f, 1.0f), 0, 0},
        {"grid 3 x 2", std::make_shared<GridMesh>(3, 2, 6.0f, 4.0f, Vector3(0, 0, 0)), 12, 36},
        {"grid of one row makes none", std::make_shared<GridMesh>(3, 0, 6.0f, 4.0f, Vector3(0, 0, 0)), 0, 0},
        {"box", std::make_shared<BoxMesh>(2.0f, false), 8, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh->VertexCount(), c.vertices);
        EXPECT_EQ(c.mesh->IndexCount(), c.indices);
        for (uint32_t index : c.mesh->Indices())
            ASSERT_LT(index, c.mesh->VertexCount());
        for (const PrimitiveVertex& v : c.mesh->Vertices())
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

TEST(PrimitiveMesh, ShapesLieWhereTheirSizesSayAndFaceOut)
{
    const SphereMesh sphere(8, 2.0f);
    for (uint32_t i = 0; i < sphere.VertexCount(); ++i)
        EXPECT_NEAR(Position(sphere, i).Length(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(sphere.Vertices().front().y, 2.0f);
    EXPECT_FLOAT_EQ(sphere.Vertices().back().y, -2.0f);
    EXPECT_GT(Outwardness(sphere, Vector3(0, 0, 0)), 0);

    const CylinderMesh cylinder(16, 2, true, 1.0f, 4.0f);
    EXPECT_GT(Outwardness(cylinder, Vector3(0, 0, 0)), 0);
    const PrimitiveVertex& top = cylinder.Vertices()[cylinder.VertexCount() - 2];
    EXPECT_FLOAT_EQ(top.z, 2.0f);
    EXPECT_FLOAT_EQ(top.nz, 1.0f);
    const PrimitiveVertex& bottom = cylinder.Vertices().back();
    EXPECT_FLOAT_EQ(bottom.z, -2.0f);
    EXPECT_FLOAT_EQ(bottom.nz, -1.0f);

    const BoxMesh outward(2.0f, false), inward(2.0f, true);
    EXPECT_GT(Outwardness(outward, Vector3(0, 0, 0)), 0);
    EXPECT_LT(Outwardness(inward, Vector3(0, 0, 0)), 0);
    EXPECT_EQ(Position(outward, 5), Vector3(1, -1, 1));

    const BoxMesh stretched = BoxMesh::FromBox(BoundingBox(Vector3(1, 2, 3), Vector3(3, 6, 4)), false);
    EXPECT_EQ(Position(stretched, 0), Vector3(1, 2, 3));
    EXPECT_EQ(Position(stretched, 7), Vector3(3, 6, 4));
    EXPECT_FLOAT_EQ(stretched.Vertices()[7].nx, 0.5f); // the unit box's normal stays

    // One cell: a quad of two triangles round the origin, facing up.
    const GridMesh grid(1, 1, 1.0f, 1.0f, Vector3(10, 2, 20));
    ASSERT_EQ(grid.VertexCount(), 4u);
    EXPECT_EQ(Position(grid, 0), Vector3(9.5f, 2, 19.5f));
    EXPECT_EQ(Position(grid, 3), Vector3(10.5f, 2, 20.5f));
    EXPECT_EQ(grid.Indices(), (std::vector<uint32_t> {0, 2, 3, 0, 3, 1}));
    EXPECT_FLOAT_EQ(grid.Vertices()[0].ny, 1.0f);
}

} // namespace
} // namespace tmtest
