// Copies of a shared mesh's vertices for draws made later: each copy goes back into the mesh for
// its own draw, equal vertices share one copy, and the mesh ends as it was found.

#include "engine/render/VertexSnapshots.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace tmtest {
namespace {

const D3DVERTEXELEMENT9 kLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    D3DDECL_END(),
};

class VertexSnapshotsTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        ASSERT_EQ(D3DXCreateMesh(1, 3, D3DXMESH_MANAGED, kLayout, m_device, &m_mesh), D3D_OK);
    }
    void TearDown() override
    {
        if (m_mesh)
            m_mesh->Release();
        NullDeviceTest::TearDown();
    }
    // Every coordinate of the three vertices set to x (as a fish's moving parts would).
    void Move(float x)
    {
        float* data = nullptr;
        ASSERT_EQ(m_mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&data)), D3D_OK);
        std::fill(data, data + 9, x);
        m_mesh->UnlockVertexBuffer();
    }
    float Where()
    {
        float* data = nullptr;
        if (FAILED(m_mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&data))))
            return -1.0f;
        const float x = data[8];
        m_mesh->UnlockVertexBuffer();
        return x;
    }

    ID3DXMesh* m_mesh = nullptr;
};

TEST_F(VertexSnapshotsTest, EachDrawGetsItsOwnFishsVerticesAndTheMeshEndsAsFound)
{
    VertexSnapshots snapshots;
    Move(1.0f);
    const size_t first = snapshots.Take(m_mesh);
    Move(2.0f);
    const size_t second = snapshots.Take(m_mesh);
    EXPECT_NE(first, second);
    // A fish whose parts stand as the last one's shares its copy.
    EXPECT_EQ(snapshots.Take(m_mesh), second);
    EXPECT_EQ(snapshots.Take(nullptr), VertexSnapshots::kNone);

    Move(3.0f); // the fish about to draw when the kept draws run
    const auto found = snapshots.TakeAll();
    ASSERT_EQ(found.size(), 1u);
    snapshots.Hold(m_mesh, first);
    EXPECT_EQ(Where(), 1.0f);
    snapshots.Hold(m_mesh, second);
    EXPECT_EQ(Where(), 2.0f);
    snapshots.Hold(found[0].first, found[0].second);
    EXPECT_EQ(Where(), 3.0f);

    // Forgotten, the copies are gone: holding an old index changes nothing.
    snapshots.Forget();
    snapshots.Hold(m_mesh, first);
    EXPECT_EQ(Where(), 3.0f);
}

} // namespace
} // namespace tmtest
