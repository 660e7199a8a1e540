// Tile meshes: counts and triangles of the grid, the flat layout wherever a tile lies, normals of
// flat and sloped ground, and a tile that has no mesh (before a reset, after a loss, or when the
// mesh cannot be made) doing nothing.

#include "aquarium/TileMesh.h"
#include "tests/aquarium/SceneryDevice.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tmtest {
namespace {

class TileMeshTest : public SceneryDeviceTest { };

struct GridCase {
    unsigned quads;
    unsigned vertices;
    unsigned indices;
};

TEST_F(TileMeshTest, AResetMakesTheGridWhichDrawsFromDynamicBuffersWithTwoTrianglesPerQuad)
{
    CreateDevice();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(TileMesh::VertexElements(), &declaration), D3D_OK);
    m_device->SetVertexDeclaration(declaration);
    for (const GridCase& grid : {GridCase {20, 441, 2400}, GridCase {10, 121, 600}, GridCase {1, 4, 6}}) {
        SCOPED_TRACE(grid.quads);
        TileMesh tile(grid.quads, grid.quads, 2000, 2000, Vector3(0, 0, 0));
        ASSERT_TRUE(tile.HasMesh()); // made at once while a device exists
        EXPECT_EQ(tile.VertexCount(), grid.vertices);
        EXPECT_EQ(tile.IndexCount(), grid.indices);

        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        EXPECT_EQ(tile.Draw(m_device), D3D_OK);
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        IDirect3DVertexBuffer9* stream = nullptr;
        UINT offset = 0, stride = 0;
        ASSERT_EQ(m_device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stride, 32u);
        D3DVERTEXBUFFER_DESC vertexDesc;
        stream->GetDesc(&vertexDesc);
        EXPECT_EQ(vertexDesc.Size, grid.vertices * 32u);
        EXPECT_EQ(vertexDesc.Pool, D3DPOOL_DEFAULT);
        EXPECT_TRUE(vertexDesc.Usage & D3DUSAGE_DYNAMIC);
        stream->Release();

        // The first quad, split along the diagonal from its near left to its far right corner.
        IDirect3DIndexBuffer9* indices = nullptr;
        ASSERT_EQ(m_device->GetIndices(&indices), D3D_OK);
        ASSERT_NE(indices, nullptr);
        D3DINDEXBUFFER_DESC indexDesc;
        indices->GetDesc(&indexDesc);
        EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
        EXPECT_EQ(indexDesc.Size, grid.indices * 2u);
        void* data = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        const uint16_t* index = static_cast<const uint16_t*>(data);
        const uint16_t c = static_cast<uint16_t>(grid.quads + 1);
        EXPECT_EQ(std::vector<uint16_t>(index, index + 6),
            (std::vector<uint16_t> {0, c, static_cast<uint16_t>(c + 1), 0, static_cast<uint16_t>(c + 1), 1}));
        EXPECT_EQ(index[grid.indices - 1], grid.vertices - c - 1); // the last quad's near right corner
        indices->Unlock();
        indices->Release();
        m_device->SetStreamSource(0, nullptr, 0, 0);
        m_device->SetIndices(nullptr);
    }
    m_device->SetVertexDeclaration(nullptr);
    declaration->Release();
}

TEST_F(TileMeshTest, TheFirstQuadsTrianglesAndTheFlatLayoutAreTheSameWhereverTheTileLies)
{
    CreateDevice();
    TileMesh tile(2, 2, 2000, 1000, Vector3(0, 0, 0));
    ResetDevice();
    for (const Vector3& origin : {Vector3(0, 0, 0), Vector3(4000, -1200, -6000)}) {
        SCOPED_TRACE(origin.x);
        tile.Reposition(origin);
        EXPECT_EQ(tile.Origin(), origin);
        TileVertex* v = tile.LockVertices();
        ASSERT_NE(v, nullptr);
        // Rows grow with z, columns with x, from the near left corner.
        EXPECT_FLOAT_EQ(v[0].position[0], origin.x - 1000);
        EXPECT_FLOAT_EQ(v[0].position[2], origin.z - 500);
        EXPECT_FLOAT_EQ(v[5].position[0], origin.x + 1000);
        EXPECT_FLOAT_EQ(v[5].position[2], origin.z);
        EXPECT_FLOAT_EQ(v[8].position[1], origin.y);
        EXPECT_FLOAT_EQ(v[0].uv[0], -0.5f);
        EXPECT_FLOAT_EQ(v[0].uv[1], -0.5f);
        EXPECT_FLOAT_EQ(v[4].uv[0], 0.0f);
        EXPECT_FLOAT_EQ(v[8].uv[0], 0.5f);
        EXPECT_FLOAT_EQ(v[8].uv[1], 0.5f);
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(v[i].normal[1], 1.0f);
        tile.UnlockVertices();
    }
}

TEST_F(TileMeshTest, NormalsAreUpOnFlatGroundAndTiltAwayFromARiseWithAreaWeightedSums)
{
    CreateDevice();
    TileMesh tile(2, 2, 200, 200, Vector3(0, 0, 0));
    ResetDevice();
    tile.RecomputeNormals();
    TileVertex* v = tile.LockVertices();
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(v[i].normal[0], 0.0f);
        EXPECT_FLOAT_EQ(v[i].normal[1], 1.0f);
        EXPECT_FLOAT_EQ(v[i].normal[2], 0.0f);
    }
    // The centre raised: its neighbours lean away from it, and the sums keep the face areas.
    v[4].position[1] = 100;
    tile.UnlockVertices();
    tile.RecomputeNormals();
    v = tile.LockVertices();
    ASSERT_NE(v, nullptr);
    EXPECT_LT(v[3].normal[0], 0.0f); // left of the centre
    EXPECT_GT(v[5].normal[0], 0.0f); // right of it
    EXPECT_LT(v[1].normal[2], 0.0f); // nearer
    EXPECT_NEAR(
        v[3].normal[0] * v[3].normal[0] + v[3].normal[1] * v[3].normal[1] + v[3].normal[2] * v[3].normal[2],
        1.0f, 1e-5f);
    tile.UnlockVertices();
    // Corner 0 touches one flat triangle of the near left quad (100 x 100 units, area 5000 doubled
    // is 10000) and one that rises to the centre.
    const Vector3& sum = tile.NormalSums()[0];
    EXPECT_GT(sum.y, 10000.0f);
    EXPECT_LT(sum.x, 0.0f);

    tile.SetVertexNormal(4, Vector3(0, 0, 1));
    tile.SetVertexNormal(99, Vector3(1, 0, 0)); // outside: ignored
    v = tile.LockVertices();
    EXPECT_FLOAT_EQ(v[4].normal[2], 1.0f);
    tile.UnlockVertices();
}

TEST_F(TileMeshTest, ATileWithoutAMeshIsSkippedByEveryOperation)
{
    TileMesh before(4, 4, 100, 100, Vector3(0, 0, 0));
    EXPECT_EQ(before.Draw(m_device), E_FAIL);
    EXPECT_EQ(before.LockVertices(), nullptr);
    before.Reposition(Vector3(100, 0, 0));
    before.RecomputeNormals();
    before.SetVertexNormal(0, Vector3(1, 0, 0));
    EXPECT_EQ(before.Origin(), Vector3(100, 0, 0));
    EXPECT_EQ(before.NormalSums().size(), 25u);

    CreateDevice();
    ASSERT_TRUE(before.HasMesh());
    LoseDevice();
    EXPECT_FALSE(before.HasMesh());
    EXPECT_EQ(before.Draw(m_device), E_FAIL);
    // A reset that cannot make the mesh (no device) leaves the tile without one.
    EXPECT_EQ(before.DeviceReset(nullptr, nullptr), S_OK);
    EXPECT_FALSE(before.HasMesh());
    ResetDevice();
    EXPECT_TRUE(before.HasMesh());
}

TEST_F(TileMeshTest, ADestroyedTileHearsNoMoreDeviceEventsAndLeavesNothingOnTheDevice)
{
    CreateDevice();
    // What the process's other device listeners (the bubble emitter, once a scene has run) hold.
    std::vector<std::string> others = platform::d3d9::LiveObjects(m_device);
    {
        TileMesh tile(20, 20, 2000, 2000, Vector3(0, 0, 0));
        ResetDevice();
        EXPECT_TRUE(tile.HasMesh());
    }
    LoseDevice();
    // Nothing of the default pool is left, so the device can be reset.
    D3DPRESENT_PARAMETERS params = m_params;
    EXPECT_EQ(m_device->Reset(&params), D3D_OK);
    ResetDevice();
    // The listeners make theirs again after the reset, in an order of their own.
    std::vector<std::string> after = platform::d3d9::LiveObjects(m_device);
    std::sort(after.begin(), after.end());
    std::sort(others.begin(), others.end());
    EXPECT_EQ(after, others);
}

} // namespace
} // namespace tmtest
