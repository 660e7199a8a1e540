// The hull of a skinned mesh as drawn: every vertex the vertex stage blends lies inside it, it is
// as tight as the bones' own vertices, and it is refused where a vertex could lie outside.

#include "engine/render/SkinHull.h"
#include "engine/math/BoundingBox.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace tmtest {
namespace {

// Position at byte 0, three blend weights at 12 and the four blend-index bytes as a D3DCOLOR at
// 24, giving a stride of 28; the last test shows that a layout without the blend indices is
// refused.
const D3DVERTEXELEMENT9 kSkinnedLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_BLENDINDICES, 0},
    D3DDECL_END(),
};

// Mirrors kSkinnedLayout byte for byte, because Write copies a vector of these straight into the
// vertex buffer; the static_assert below catches any padding.
struct SkinnedVertex {
    float x, y, z;
    float weights[3];
    // RandomVertices fills all four bytes, and Blended reads them in stored order, one per
    // influence.
    unsigned char indices[4];
};
static_assert(sizeof(SkinnedVertex) == 28, "the layout above");

// Each triangle gets its own three vertices, since the index buffer is 0, 1, 2, and so on. The 20
// faces split 10 and 10 between the two subsets, so vertex i belongs to subset i / 30.
constexpr DWORD kHullVertices = 60;
constexpr DWORD kHullFaces = kHullVertices / 3;
constexpr DWORD kHullSubsetFaces = kHullFaces / 2;

class SkinHullTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        // Without D3DXMESH_32BIT the index buffer holds 16-bit indices, which is why it is filled
        // through a WORD pointer.
        ASSERT_EQ(
            D3DXCreateMesh(kHullFaces, kHullVertices, D3DXMESH_MANAGED, kSkinnedLayout, m_device, &m_mesh),
            D3D_OK);
        // Faces in order: subset 0 the first half of the vertices, subset 1 the second.
        WORD* indices = nullptr;
        ASSERT_EQ(m_mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices)), D3D_OK);
        for (WORD i = 0; i < kHullVertices; ++i)
            indices[i] = i;
        m_mesh->UnlockIndexBuffer();
        // Subset 0 covers faces 0-9 (vertices 0-29) and subset 1 covers faces 10-19 (vertices
        // 30-59); later tests change enabled and faceCount on these records directly.
        for (DWORD s = 0; s < 2; ++s) {
            SubsetRecord& record = m_subsets.emplace_back();
            record.attribId = s;
            record.faceStart = s * kHullSubsetFaces;
            record.faceCount = kHullSubsetFaces;
            record.index = s;
        }
        // Each subset's palette: a turn, a stretch and a move per entry, different per subset.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (auto& palette : m_palettes) {
            for (Matrix4& m : palette) {
                Matrix4 stretch;
                // Each scale lies in [0.5, 2.5), so no axis is flattened to zero or mirrored.
                stretch._11 = 1.5f + unit(random);
                stretch._22 = 1.5f + unit(random);
                stretch._33 = 1.5f + unit(random);
                Matrix4 turn;
                turn.RotateX(3 * unit(random), false);
                turn.RotateY(3 * unit(random), false);
                // The move is written after the product, so the turn does not act on it; each
                // component lies in [-50, 50).
                m = stretch * turn;
                m._41 = 50 * unit(random);
                m._42 = 50 * unit(random);
                m._43 = 50 * unit(random);
            }
        }
    }
    void TearDown() override
    {
        if (m_mesh)
            m_mesh->Release();
        NullDeviceTest::TearDown();
    }

    // Callers always pass kHullVertices vertices, so the copy is exactly 60 * 28 = 1680 bytes, the
    // whole buffer.
    void Write(const std::vector<SkinnedVertex>& vertices)
    {
        void* data = nullptr;
        ASSERT_EQ(m_mesh->LockVertexBuffer(0, &data), D3D_OK);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(SkinnedVertex));
        m_mesh->UnlockVertexBuffer();
    }
    // Runs the hull over the fixture's mesh and subsets. The callback fills each requested palette
    // from m_palettes[subset], so a test changes the bones by editing m_palettes before calling.
    bool Corners(DWORD influences, std::vector<Vector3>* out)
    {
        return m_hull.Corners(
            m_mesh, m_subsets, influences,
            [this](size_t subset, Matrix4 palette[SkinHull::kPalette]) {
                std::copy(m_palettes[subset], m_palettes[subset] + SkinHull::kPalette, palette);
            },
            out);
    }
    // Where the vertex stage puts vertex v (of subset s) blended over `influences` matrices.
    Vector3 Blended(const SkinnedVertex& v, size_t s, DWORD influences) const
    {
        const float weights[4] = {v.weights[0], v.weights[1], v.weights[2], 1.0f};
        Vector3 sum(0, 0, 0);
        // rest tracks the weight not yet given out, and the last influence takes all of it, so the
        // stored weight for that slot is never read. With 2 influences and weights[0] = 0.3,
        // indices[0] gets 0.3 and indices[1] gets 0.7.
        float rest = 1.0f;
        for (DWORD k = 0; k < influences; ++k) {
            const float w = k + 1 < influences ? weights[k] : rest;
            rest -= w;
            Vector3 p(v.x, v.y, v.z);
            // Indices above 19 read entry 19; RandomVertices only makes 0-19.
            TransformPointInPlace(p, m_palettes[s][std::min<int>(v.indices[k], 19)]);
            sum = sum + p * w;
        }
        return sum;
    }
    // The seed picks the vertices and influences sets how many weights are drawn; the same
    // arguments always give the same vertices.
    std::vector<SkinnedVertex> RandomVertices(unsigned seed, DWORD influences)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<SkinnedVertex> vertices(kHullVertices);
        for (SkinnedVertex& v : vertices) {
            // Positions fill the box [-10, 10) x [-4, 4) x [-20, 20).
            v.x = 20 * unit(random) - 10;
            v.y = 8 * unit(random) - 4;
            v.z = 40 * unit(random) - 20;
            // Weights that leave the last matrix its share.
            float left = 1.0f;
            // Each weight is a random share of what is left, so all of them lie in [0, 1), their
            // sum stays below 1 and the last matrix keeps a share. At most three are drawn, and
            // none with one influence, in which case the weights stay 0 from the vector's
            // value-initialisation.
            for (DWORD k = 0; k + 1 < influences && k < 3; ++k) {
                v.weights[k] = left * unit(random);
                left -= v.weights[k];
            }
            // All four indices are drawn whatever the number of influences, so slots that are not
            // read still hold entries within 0-19.
            for (unsigned char& index : v.indices)
                index = static_cast<unsigned char>(random() % 20);
        }
        return vertices;
    }

    ID3DXMesh* m_mesh = nullptr;
    // The subsets handed to the hull; some tests edit them between calls.
    std::vector<SubsetRecord> m_subsets;
    Matrix4 m_palettes[2][SkinHull::kPalette];
    SkinHull m_hull;
};

// Tests check blended points against this axis-aligned box of the corners, not against the corner
// points one by one.
BoundingBox HullBox(const std::vector<Vector3>& points)
{
    BoundingBox box;
    for (const Vector3& p : points)
        box.Extend(p);
    return box;
}

TEST_F(SkinHullTest, EveryBlendedVertexLiesInsideForEachNumberOfInfluences)
{
    for (DWORD influences = 1; influences <= 4; ++influences) {
        SCOPED_TRACE(influences);
        // The seed is the influence count, so each count runs on different vertices.
        const std::vector<SkinnedVertex> vertices = RandomVertices(influences, influences);
        Write(vertices);
        std::vector<Vector3> corners;
        ASSERT_TRUE(Corners(influences, &corners));
        const BoundingBox box = HullBox(corners);
        for (DWORD i = 0; i < kHullVertices; ++i) {
            // i / 30 is the vertex's subset, so each vertex is blended with its own subset's
            // palette; the 1e-3 margin allows for float rounding.
            const Vector3 p = Blended(vertices[i], i / (kHullVertices / 2), influences);
            EXPECT_GE(p.x, box.min.x - 1e-3f);
            EXPECT_LE(p.x, box.max.x + 1e-3f);
            EXPECT_GE(p.y, box.min.y - 1e-3f);
            EXPECT_LE(p.y, box.max.y + 1e-3f);
            EXPECT_GE(p.z, box.min.z - 1e-3f);
            EXPECT_LE(p.z, box.max.z + 1e-3f);
        }
    }
}

TEST_F(SkinHullTest, RigidVerticesMovedByTheirBonesGiveTheirOwnBoxExactly)
{
    // Each vertex on one bone, the bones only moving: the hull's box is the box of the moved
    // vertices, not of the whole mesh carried by every bone.
    for (auto& palette : m_palettes) {
        for (size_t j = 0; j < SkinHull::kPalette; ++j) {
            palette[j] = Matrix4();
            palette[j]._41 = 100.0f * static_cast<float>(j);
        }
    }
    std::vector<SkinnedVertex> vertices = RandomVertices(3, 1);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].indices[0] = static_cast<unsigned char>(i % 3);
    Write(vertices);
    std::vector<Vector3> corners;
    ASSERT_TRUE(Corners(1, &corners));
    std::vector<Vector3> moved;
    for (DWORD i = 0; i < kHullVertices; ++i)
        moved.push_back(Blended(vertices[i], i / (kHullVertices / 2), 1));
    const BoundingBox hull = HullBox(corners), exact = HullBox(moved);
    EXPECT_NEAR(hull.min.x, exact.min.x, 1e-3f);
    EXPECT_NEAR(hull.max.x, exact.max.x, 1e-3f);
    EXPECT_NEAR(hull.min.z, exact.min.z, 1e-3f);
    EXPECT_NEAR(hull.max.z, exact.max.z, 1e-3f);
    // Three bones, one box each (the subsets' palettes are the same).
    EXPECT_EQ(corners.size(), 3u * 8u);
}

TEST_F(SkinHullTest, OnlyTheVerticesOfTheEnabledSubsetsFacesCount)
{
    std::vector<SkinnedVertex> vertices = RandomVertices(5, 1);
    // Vertex 59 lies only in face 19, which is in subset 1, so the hull's width along x shows
    // whether subset 1 was counted.
    vertices.back().x = 1e6f; // drawn only by subset 1
    Write(vertices);
    std::vector<Vector3> corners;
    ASSERT_TRUE(Corners(1, &corners));
    EXPECT_GT(HullBox(corners).max.x - HullBox(corners).min.x, 1e5f);
    // With subset 1 off, the remaining blended vertices lie within a few hundred units of the
    // origin, well under 1e4.
    m_subsets[1].enabled = false;
    ASSERT_TRUE(Corners(1, &corners));
    EXPECT_LT(HullBox(corners).max.x - HullBox(corners).min.x, 1e4f);
    // Subset 0 now draws every face: its vertices are found again.
    m_subsets[0].faceCount = kHullFaces;
    ASSERT_TRUE(Corners(1, &corners));
    EXPECT_GT(HullBox(corners).max.x - HullBox(corners).min.x, 1e5f);
}

TEST_F(SkinHullTest, VerticesMovedBetweenDrawsAreFollowed)
{
    // A part's vertices move from draw to draw while the weights stay: each draw's hull holds
    // them where they are then.
    const DWORD influences = 3;
    std::vector<SkinnedVertex> vertices = RandomVertices(11, influences);
    std::vector<Vector3> corners;
    // The shifts add up on the same vertices: every seventh vertex sits at +0, then +500, then
    // back where it started, so each call has to read the buffer afresh.
    for (const float shift : {0.0f, 500.0f, -500.0f}) {
        SCOPED_TRACE(shift);
        for (DWORD i = 0; i < kHullVertices; i += 7)
            vertices[i].y += shift;
        Write(vertices);
        ASSERT_TRUE(Corners(influences, &corners));
        const BoundingBox box = HullBox(corners);
        for (DWORD i = 0; i < kHullVertices; ++i) {
            const Vector3 p = Blended(vertices[i], i / (kHullVertices / 2), influences);
            // The margin is looser than the first test's 1e-3 because the shifted coordinates are
            // larger.
            EXPECT_TRUE(p.x >= box.min.x - 1e-2f && p.x <= box.max.x + 1e-2f && p.y >= box.min.y - 1e-2f
                && p.y <= box.max.y + 1e-2f && p.z >= box.min.z - 1e-2f && p.z <= box.max.z + 1e-2f)
                << "vertex " << i;
        }
    }
}

TEST_F(SkinHullTest, RefusedWhereAVertexCouldLieOutside)
{
    struct Case {
        const char* what;
        DWORD influences;
        void (*spoil)(std::vector<SkinnedVertex>&);
    };
    // Each case starts from valid three-influence vertices and spoils either vertex 4 or only the
    // influence count; with 2 influences, weights[0] = 1.5 leaves -0.5 for the last matrix.
    const Case cases[] = {
        {"a weight above 1 (the last one below 0)", 2,
            [](std::vector<SkinnedVertex>& v) { v[4].weights[0] = 1.5f; }},
        {"a weight below 0", 3, [](std::vector<SkinnedVertex>& v) { v[4].weights[1] = -0.25f; }},
        {"a position that is not a number", 2, [](std::vector<SkinnedVertex>& v) { v[4].y = std::nanf(""); }},
        {"no influences", 0, [](std::vector<SkinnedVertex>&) {}},
        {"more influences than the vertex stage blends", 5, [](std::vector<SkinnedVertex>&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SkinnedVertex> vertices = RandomVertices(9, 3);
        c.spoil(vertices);
        Write(vertices);
        // Pre-filled with a point so the test sees that a refusal empties the output rather than
        // leaving it as it was.
        std::vector<Vector3> corners = {Vector3(1, 2, 3)};
        EXPECT_FALSE(Corners(c.influences, &corners));
        EXPECT_TRUE(corners.empty());
    }
    // Nor without the blend indices to read.
    const D3DVERTEXELEMENT9 plain[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMesh(kHullFaces, kHullVertices, D3DXMESH_MANAGED, plain, m_device, &mesh), D3D_OK);
    std::vector<Vector3> corners;
    // This mesh has no blend indices; the palette callback does nothing, and the fixture's subsets
    // are reused.
    EXPECT_FALSE(m_hull.Corners(
        mesh, m_subsets, 1, [](size_t, Matrix4*) {}, &corners));
    mesh->Release();
}

} // namespace
} // namespace tmtest
