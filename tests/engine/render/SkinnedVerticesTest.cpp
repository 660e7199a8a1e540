// Skinned vertices placed on the CPU as the vertex stage blended them: each subset under its own
// palette, the last weight taking what the others leave, the position with its fourth coordinate,
// the rest of each vertex passed on; layouts and meshes it cannot place are refused, and a buffer
// still held is never handed out again.

#include "engine/render/SkinnedVertices.h"
#include "engine/render/MeshWrapper.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cstring>

namespace tmtest {
namespace {

struct Vertex {
    float position[3];
    float weights[2];
    unsigned char indices[4];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(Vertex) == 44, "the layout below");

D3DVERTEXELEMENT9 Layout(BYTE indexType, UINT i)
{
    const D3DVERTEXELEMENT9 layout[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
        {0, 20, indexType, 0, D3DDECLUSAGE_BLENDINDICES, 0},
        {0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 36, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    return layout[i];
}

// The placed vertex as laid out: the position has a fourth float, everything after it moves on.
struct PlacedVertex {
    float position[4];
    float weights[2];
    unsigned char indices[4];
    float normal[3];
    float uv[2];
};

class SkinnedVerticesTest : public NullDeviceTest {
protected:
    void TearDown() override
    {
        m_wrapper.reset();
        SkinnedVertices::Instance().DeviceDestroyed();
        NullDeviceTest::TearDown();
    }

    // Two triangles, one a subset, over vertices 0-2 and `secondStart`..+2.
    void MakeMesh(BYTE indexType, uint32_t secondStart = 3)
    {
        D3DVERTEXELEMENT9 layout[6];
        for (UINT i = 0; i < 6; ++i)
            layout[i] = Layout(indexType, i);
        ID3DXMesh* mesh = nullptr;
        ASSERT_EQ(D3DXCreateMesh(2, 6, D3DXMESH_MANAGED, layout, m_device, &mesh), D3D_OK);
        Vertex* vertices = nullptr;
        ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices)), D3D_OK);
        for (int v = 0; v < 6; ++v) {
            vertices[v]
                = {{1.0f + v, 2.0f, 3.0f}, {0.25f, 0.5f}, {0, 1, 7, 7}, {0, 1, 0}, {0.5f, 0.125f * v}};
        }
        mesh->UnlockVertexBuffer();
        m_wrapper = std::make_unique<MeshWrapper>();
        ASSERT_EQ(m_wrapper->Wrap(mesh), D3D_OK);
        mesh->Release();
        std::vector<SubsetRecord>& subsets = m_wrapper->Subsets();
        subsets.clear();
        for (uint32_t s = 0; s < 2; ++s) {
            SubsetRecord& record = subsets.emplace_back();
            record.faceStart = s;
            record.faceCount = 1;
            record.vertexStart = s == 0 ? 0 : secondStart;
            record.vertexCount = 3;
            record.index = s;
        }
    }

    // Subset 0: entry 0 moves by (10, 0, 0), entry 1 doubles. Subset 1: entry 0 turns a quarter
    // about z, entry 1 moves by (0, 5, 0).
    static void Palette(size_t subset, Matrix4* palette)
    {
        if (subset == 0) {
            palette[0]._41 = 10.0f;
            palette[1]._11 = palette[1]._22 = palette[1]._33 = 2.0f;
        } else {
            palette[0]._11 = palette[0]._22 = 0.0f;
            palette[0]._12 = 1.0f;
            palette[0]._21 = -1.0f;
            palette[1]._42 = 5.0f;
        }
    }

    std::unique_ptr<MeshWrapper> m_wrapper;
};

TEST_F(SkinnedVerticesTest, EachSubsetIsPlacedUnderItsPaletteAndTheRestPassesOn)
{
    MakeMesh(D3DDECLTYPE_D3DCOLOR);
    SkinnedVertices::Buffer placed = SkinnedVertices::Instance().Place(m_device, *m_wrapper, 2, Palette);
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->stride, sizeof(PlacedVertex));
    ASSERT_NE(placed->declaration, nullptr);
    void* locked = nullptr;
    ASSERT_EQ(placed->buffer->Lock(0, 0, &locked, D3DLOCK_READONLY), D3D_OK);
    const auto* out = static_cast<const PlacedVertex*>(locked);
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE(v);
        // Two influences: the first weighs 0.25, the second what is left (the stored 0.5 unread).
        const float x = 1.0f + v;
        const PlacedVertex& p = out[v];
        if (v < 3) {
            EXPECT_FLOAT_EQ(p.position[0], 0.25f * (x + 10.0f) + 0.75f * 2.0f * x);
            EXPECT_FLOAT_EQ(p.position[1], 0.25f * 2.0f + 0.75f * 4.0f);
            EXPECT_FLOAT_EQ(p.normal[1], 0.25f + 0.75f * 2.0f);
        } else {
            EXPECT_FLOAT_EQ(p.position[0], 0.25f * -2.0f + 0.75f * x);
            EXPECT_FLOAT_EQ(p.position[1], 0.25f * x + 0.75f * (2.0f + 5.0f));
            EXPECT_FLOAT_EQ(p.normal[0], 0.25f * -1.0f);
            EXPECT_FLOAT_EQ(p.normal[1], 0.75f);
        }
        EXPECT_FLOAT_EQ(p.position[3], 1.0f);
        EXPECT_FLOAT_EQ(p.weights[1], 0.5f);
        EXPECT_EQ(std::memcmp(p.indices, "\x00\x01\x07\x07", 4), 0);
        EXPECT_FLOAT_EQ(p.uv[1], 0.125f * v);
    }
    placed->buffer->Unlock();

    // Held, the buffer is not handed out again; let go, it is.
    const SkinnedVertices::Buffer second
        = SkinnedVertices::Instance().Place(m_device, *m_wrapper, 2, Palette);
    ASSERT_TRUE(second);
    EXPECT_NE(second->buffer, placed->buffer);
    IDirect3DVertexBuffer9* const first = placed->buffer.get();
    placed.reset();
    EXPECT_EQ(SkinnedVertices::Instance().Place(m_device, *m_wrapper, 2, Palette)->buffer.get(), first);
}

TEST_F(SkinnedVerticesTest, WhatCannotBePlacedIsRefused)
{
    // Blend indices that are not a colour, no bones, subsets sharing a vertex.
    MakeMesh(D3DDECLTYPE_UBYTE4);
    EXPECT_FALSE(SkinnedVertices::Instance().Place(m_device, *m_wrapper, 2, Palette));
    MakeMesh(D3DDECLTYPE_D3DCOLOR);
    EXPECT_FALSE(SkinnedVertices::Instance().Place(m_device, *m_wrapper, 0, Palette));
    MakeMesh(D3DDECLTYPE_D3DCOLOR, 2);
    EXPECT_FALSE(SkinnedVertices::Instance().Place(m_device, *m_wrapper, 2, Palette));
}

} // namespace
} // namespace tmtest
