// The collision copy of a mesh: its triangles collide where the mesh is, and a mesh whose indices
// it cannot read (32-bit) gives a copy that nothing meets.

#include "engine/collide/MeshCopy.h"
#include "engine/collide/BoxShape.h"
#include "engine/collide/CentreBox.h"
#include "engine/collide/CollisionObject.h"
#include "engine/math/Matrix4.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cstring>

namespace tmtest {
namespace {

// Builds test meshes on m_device, which the NullDeviceTest fixture supplies.
class MeshCopyTest : public NullDeviceTest {
protected:
    // A square of two triangles in the plane z = 0 from (0, 0) to (2, 2), position and normal.
    ID3DXMesh* Square(DWORD options)
    {
        // A float3 position at byte 0 and a float3 normal at byte 12: 24 bytes per vertex,
        // matching the six floats in each vertex row below.
        const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};
        ID3DXMesh* mesh = nullptr;
        // Two faces over four vertices.
        EXPECT_EQ(D3DXCreateMesh(2, 4, options, layout, m_device, &mesh), D3D_OK);
        const float vertices[4][6]
            = {{0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 1}, {0, 2, 0, 0, 0, 1}, {2, 2, 0, 0, 0, 1}};
        void* data = nullptr;
        mesh->LockVertexBuffer(0, &data);
        std::memcpy(data, vertices, sizeof vertices);
        mesh->UnlockVertexBuffer();
        // Two triangles sharing the edge from vertex 1 to vertex 2, together covering the square.
        const uint32_t indices[6] = {0, 2, 1, 1, 2, 3};
        mesh->LockIndexBuffer(0, &data);
        for (int i = 0; i < 6; ++i) {
            // The index width follows the mesh option; narrowing to 16 bits keeps every index
            // here, since none exceeds 3.
            if (options & D3DXMESH_32BIT)
                static_cast<uint32_t*>(data)[i] = indices[i];
            else
                static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(indices[i]);
        }
        mesh->UnlockIndexBuffer();
        return mesh;
    }
};

TEST_F(MeshCopyTest, TrianglesCollideWhereTheMeshIsAndThirtyTwoBitIndicesGiveNone)
{
    ID3DXMesh* mesh = Square(D3DXMESH_MANAGED);
    const MeshCopy copy(mesh);
    mesh->Release();
    // Both triangles of the 16-bit mesh come through.
    EXPECT_EQ(copy.TriangleCount(), 2);
    CentreBox bounds;
    copy.WorldBounds(bounds, nullptr);
    // The bounds match the square's extents from (0, 0) to (2, 2).
    EXPECT_FLOAT_EQ(bounds.Max().x, 2.0f);
    EXPECT_FLOAT_EQ(bounds.Min().y, 0.0f);

    const BoxShape box(0.25f, 0.25f, 0.25f);
    Matrix4 onTheSquare, beside;
    // The box sits 0.1 above the plane with a half-size of 0.25, so it reaches through z = 0 over
    // the square.
    onTheSquare.SetRow(3, Vector3(1.5f, 1.5f, 0.1f));
    // The box's centre at x = 3 brings it only to x = 2.75, clear of the square's edge at 2.
    beside.SetRow(3, Vector3(3.0f, 1.0f, 0.0f));
    EXPECT_TRUE(CollisionObject(&copy, nullptr).Intersects(CollisionObject(&box, &onTheSquare), nullptr));
    EXPECT_FALSE(CollisionObject(&copy, nullptr).Intersects(CollisionObject(&box, &beside), nullptr));

    ID3DXMesh* wide = Square(D3DXMESH_MANAGED | D3DXMESH_32BIT);
    const MeshCopy empty(wide);
    wide->Release();
    // The 32-bit mesh gives a copy with no triangles, so the box that met the first copy meets
    // nothing here.
    EXPECT_EQ(empty.TriangleCount(), 0);
    EXPECT_FALSE(CollisionObject(&empty, nullptr).Intersects(CollisionObject(&box, &onTheSquare), nullptr));
}

} // namespace
} // namespace tmtest
