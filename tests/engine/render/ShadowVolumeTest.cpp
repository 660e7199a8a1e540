// The shadow volume: every face gets corners of its own, and once the faces turned from a light
// are pushed away from it the volume is closed (every edge met once each way), for a closed mesh
// and for open ones whose holes the patch faces close. Built from a fish's mesh at reset, dropped
// at loss, drawn with its effect.

#include "engine/render/ShadowVolume.h"
#include "aquarium/SceneCamera.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/MeshNode.h"
#include "tests/engine/render/PassDeviceTest.h"

#include <array>
#include <cstring>
#include <map>

namespace tmtest {
namespace {

struct Geometry {
    std::vector<D3DXVECTOR3> positions;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> reps;
};

// A cube of edge 2 round the origin (8 shared corners), its faces turned out; missing faces are
// left out.
Geometry Cube(int missing)
{
    Geometry g;
    for (int i = 0; i < 8; ++i)
        g.positions.emplace_back(i & 4 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 1 ? 1.0f : -1.0f);
    const uint32_t faces[12][3] = {{7, 6, 2}, {7, 2, 3}, {5, 0, 4}, {5, 1, 0}, {7, 5, 4}, {7, 4, 6},
        {6, 4, 0}, {6, 0, 2}, {2, 0, 1}, {2, 1, 3}, {3, 1, 5}, {3, 5, 7}};
    for (int f = 0; f < 12; ++f) {
        if (f / 2 < missing)
            continue;
        g.indices.insert(g.indices.end(), faces[f], faces[f] + 3);
    }
    for (uint32_t i = 0; i < 8; ++i)
        g.reps.push_back(i);
    return g;
}

// A flat square of four triangles round a centre, its corners given twice (as a loader splits
// them), the copies sharing representatives.
Geometry Square()
{
    Geometry g;
    const float corners[5][2] = {{0, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int copy = 0; copy < 2; ++copy) {
        for (const auto& c : corners)
            g.positions.emplace_back(c[0], 0.0f, c[1]);
    }
    for (uint32_t i = 0; i < 10; ++i)
        g.reps.push_back(i % 5);
    const uint32_t faces[4][3] = {{0, 1, 2}, {5, 7, 8}, {0, 3, 4}, {5, 9, 6}};
    for (const auto& f : faces)
        g.indices.insert(g.indices.end(), f, f + 3);
    return g;
}

// Whether the volume, its faces turned from the light pushed away from it, is closed.
::testing::AssertionResult ClosedWhenExtruded(const std::vector<ShadowVolume::Vertex>& vertices,
    const std::vector<uint32_t>& triangles, const D3DXVECTOR3& light)
{
    using Point = std::array<float, 3>;
    std::vector<Point> moved;
    for (const ShadowVolume::Vertex& v : vertices) {
        D3DXVECTOR3 p(v.x, v.y, v.z), n(v.nx, v.ny, v.nz);
        D3DXVECTOR3 ray = p - light;
        if (D3DXVec3Dot(&n, &ray) > 0) {
            D3DXVec3Normalize(&ray, &ray);
            p += ray * 100.0f;
        }
        moved.push_back({p.x, p.y, p.z});
    }
    std::map<std::pair<Point, Point>, int> edges;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const Point& a = moved[triangles[t + k]];
            const Point& b = moved[triangles[t + (k + 1) % 3]];
            if (a != b)
                ++edges[{a, b}];
        }
    }
    for (const auto& edge : edges) {
        const auto back = edges.find({edge.first.second, edge.first.first});
        const int reverse = back == edges.end() ? 0 : back->second;
        if (reverse != edge.second)
            return ::testing::AssertionFailure()
                << "an edge met " << edge.second << " times one way, " << reverse << " the other";
    }
    return ::testing::AssertionSuccess();
}

TEST(ShadowVolumeGeometry, TheExtrudedVolumeIsClosedForClosedAndOpenMeshes)
{
    const struct {
        const char* name;
        Geometry geometry;
        size_t faces;
    } cases[] = {
        {"cube", Cube(0), 12},
        {"cube without its top", Cube(1), 10},
        {"cube without top and bottom", Cube(2), 8},
        {"square", Square(), 4},
    };
    const D3DXVECTOR3 lights[] = {{0, 10, 0}, {3, 2, -7}, {0.2f, 0.5f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShadowVolume::Vertex> vertices;
        std::vector<uint32_t> triangles;
        ShadowVolume::BuildGeometry(
            c.geometry.positions, c.geometry.indices, c.geometry.reps, &vertices, &triangles);
        // Each face has corners of its own (patch faces add theirs), carrying the face's normal.
        ASSERT_GE(vertices.size(), c.faces * 3);
        for (size_t f = 0; f < c.faces; ++f) {
            const ShadowVolume::Vertex& v = vertices[f * 3];
            EXPECT_EQ(std::memcmp(&v.nx, &vertices[f * 3 + 2].nx, 12), 0);
            EXPECT_NEAR(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 1.0f, 1e-5f);
        }
        for (uint32_t index : triangles)
            ASSERT_LT(index, vertices.size());
        for (const D3DXVECTOR3& light : lights)
            EXPECT_TRUE(ClosedWhenExtruded(vertices, triangles, light));
    }
}

using ShadowVolumeTest = PassDeviceTest;

TEST_F(ShadowVolumeTest, TheShadowMeshIsBuiltAtResetDroppedAtLossAndDrawn)
{
    const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};
    const Geometry cube = Cube(0);
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(12, 8, D3DXMESH_MANAGED, layout, m_device, &mesh), D3D_OK);
    float* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    for (int i = 0; i < 8; ++i) {
        std::memcpy(vertices + i * 6, &cube.positions[i], 12);
        std::memcpy(vertices + i * 6 + 3, &cube.positions[i], 12);
    }
    mesh->UnlockVertexBuffer();
    uint16_t* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    for (size_t i = 0; i < cube.indices.size(); ++i)
        indices[i] = static_cast<uint16_t>(cube.indices[i]);
    mesh->UnlockIndexBuffer();
    auto* wrapper = new MeshWrapper;
    ASSERT_EQ(wrapper->Wrap(mesh), S_OK);
    mesh->Release();
    StrongHandle<MeshNode> node(new MeshNode);
    node->SetMesh(StrongHandle<MeshWrapper>(wrapper));

    ShadowVolume volume(node);
    const D3DSURFACE_DESC& backBuffer = DeviceEventHub::Instance().BackBufferDesc();
    ASSERT_EQ(volume.DeviceReset(m_device, &backBuffer), S_OK);
    ASSERT_NE(volume.ShadowMesh(), nullptr);
    // 12 faces, and two triangles joining each of the 18 edges.
    EXPECT_EQ(volume.ShadowMesh()->GetNumFaces(), 12u + 18u * 2);
    EXPECT_EQ(volume.ShadowMesh()->GetNumVertices(), 36u);
    ID3DXMesh* built = volume.ShadowMesh();
    volume.DeviceReset(m_device, &backBuffer);
    EXPECT_EQ(volume.ShadowMesh(), built);
    SceneCamera camera;
    camera.LookAt(Vector3(0, 2, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    m_device->BeginScene();
    EXPECT_EQ(volume.Render(m_device, camera), S_OK);
    m_device->EndScene();
    volume.DeviceLost();
    EXPECT_EQ(volume.ShadowMesh(), nullptr);
    EXPECT_EQ(volume.Render(m_device, camera), S_OK);
}

} // namespace
} // namespace tmtest
