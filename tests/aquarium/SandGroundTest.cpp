// The sand ground: nine noise tiles around the camera with seamless normals, the block shifting
// as the camera moves (only wrapped tiles made anew), heights of the triangle under a point with
// no ground beside the block, the rock stages, and the caustics cycle on a stepped clock.

#include "aquarium/SandGround.h"
#include "engine/render/TextureCache.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/aquarium/SceneryDevice.h"

#include <cfloat>
#include <set>
#include <vector>

namespace tmtest {
namespace {

constexpr float kTile = 2000;
constexpr float kBase = -1200;
constexpr float kSentinel = 12345;

Vector3 Normal(const TileVertex& v)
{
    return Vector3(v.normal[0], v.normal[1], v.normal[2]);
}

class SandGroundTest : public SceneryDeviceTest {
protected:
    // The scene's sand ground with its device objects, as after the scene's create and reset hooks.
    void Prepare(SandGround& sand)
    {
        CreateDevice();
        sand.OnCreateDevice(m_device);
        sand.OnResetDevice(m_device, &DeviceEventHub::Instance().BackBufferDesc());
    }
    std::vector<TileVertex> Vertices(const SandGround& sand, int tile)
    {
        TileMesh* mesh = sand.Tile(tile);
        TileVertex* v = mesh->LockVertices();
        std::vector<TileVertex> copy(v, v + (v ? mesh->VertexCount() : 0));
        if (v)
            mesh->UnlockVertices();
        return copy;
    }
    // Every tile lies at its place in the block around the centre and holds the heights it
    // reports; neighbours share the normals of their common vertices.
    void ExpectWholeBlock(const SandGround& sand, bool sentinelsKept = false)
    {
        std::vector<std::vector<TileVertex>> tiles;
        for (int i = 0; i < 9; ++i) {
            tiles.push_back(Vertices(sand, i));
            ASSERT_EQ(tiles.back().size(), 441u);
            const Vector3 origin = sand.Tile(i)->Origin();
            EXPECT_EQ(origin.x, (sand.CentreX() - 1 + i % 3) * kTile) << i;
            EXPECT_EQ(origin.z, (sand.CentreZ() - 1 + i / 3) * kTile) << i;
            for (size_t k = sentinelsKept ? 1 : 0; k < 441; ++k)
                ASSERT_EQ(tiles[i][k].position[1], sand.TileHeights(i)[k]) << i << " " << k;
        }
        auto same = [&](int a, int va, int b, int vb) {
            const Vector3 na = Normal(tiles[a][va]), nb = Normal(tiles[b][vb]);
            EXPECT_NEAR(na.x, nb.x, 1e-6f) << a << ":" << va << " " << b << ":" << vb;
            EXPECT_NEAR(na.y, nb.y, 1e-6f);
            EXPECT_NEAR(na.z, nb.z, 1e-6f);
            EXPECT_NEAR(na.Length(), 1.0f, 1e-5f);
            EXPECT_EQ(tiles[a][va].position[0], tiles[b][vb].position[0]);
            EXPECT_EQ(tiles[a][va].position[2], tiles[b][vb].position[2]);
        };
        for (int t = 0; t < 9; ++t) {
            for (int k = 0; k < 21; ++k) {
                if (t % 3 != 2)
                    same(t, k * 21 + 20, t + 1, k * 21);
                if (t < 6)
                    same(t, 20 * 21 + k, t + 3, k);
            }
        }
        for (int a : {0, 1, 3, 4}) {
            same(a, 440, a + 1, 420);
            same(a, 440, a + 3, 20);
            same(a, 440, a + 4, 0);
        }
    }
};

TEST_F(SandGroundTest, AfterAResetNineNoiseTilesLieAroundTheCentreWithSeamlessNormals)
{
    SandGround sand(20, 20, kTile, kTile, kBase);
    // Before any device the ground is flat at its base height.
    EXPECT_EQ(sand.Height(10, 10), kBase);
    Prepare(sand);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(sand.Tile(i)->IndexCount(), 2400u);
    ExpectWholeBlock(sand);
    // The noise raises and lowers the floor by hundreds of units.
    float low = 0, high = -1e9f;
    for (int i = 0; i < 9; ++i) {
        for (float h : sand.TileHeights(i)) {
            low = std::min(low, h);
            high = std::max(high, h);
        }
    }
    EXPECT_GT(high - low, 300.0f);
    EXPECT_LT(high, 0.0f);
}

struct MoveCase {
    Vector3 camera;
    int centreX, centreZ;
    std::set<int> regenerated;
};

TEST_F(SandGroundTest, FollowingTheCameraShiftsTheBlockAndMakesOnlyTheWrappedTilesAnew)
{
    const MoveCase cases[] = {
        {Vector3(999, -300, -999), 0, 0, {}},
        {Vector3(0, -300, 1000.5f), 0, 1, {6, 7, 8}},
        {Vector3(-1000.5f, -300, 0), -1, 0, {0, 3, 6}},
        {Vector3(1200, -300, -1300), 1, -1, {0, 1, 2, 5, 8}},
        {Vector3(4100, -300, 0), 2, 0, {1, 2, 4, 5, 7, 8}},
        {Vector3(6100, -300, 0), 3, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    SandGround sand(20, 20, kTile, kTile, kBase);
    Prepare(sand);
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.camera.x);
        sand.MoveTo(0, 0);
        sand.RebuildTiles();
        // Marks every tile: a tile made anew loses its mark.
        for (int i = 0; i < 9; ++i) {
            TileVertex* v = sand.Tile(i)->LockVertices();
            v[0].position[1] = kSentinel;
            sand.Tile(i)->UnlockVertices();
        }
        sand.FollowCamera(c.camera);
        EXPECT_EQ(sand.CentreX(), c.centreX);
        EXPECT_EQ(sand.CentreZ(), c.centreZ);
        std::set<int> regenerated;
        for (int i = 0; i < 9; ++i) {
            if (Vertices(sand, i)[0].position[1] != kSentinel)
                regenerated.insert(i);
        }
        EXPECT_EQ(regenerated, c.regenerated);
        ExpectWholeBlock(sand, true);
    }
}

// The height of the plane through a triangle of the mesh at (x, z), from the vertices themselves.
float PlaneHeight(const TileVertex& a, const TileVertex& b, const TileVertex& c, float x, float z)
{
    const Vector3 p0(a.position[0], a.position[1], a.position[2]);
    const Vector3 p1(b.position[0], b.position[1], b.position[2]);
    const Vector3 p2(c.position[0], c.position[1], c.position[2]);
    const Vector3 n = Vector3(p1 - p0).Cross(Vector3(p2 - p0));
    return p0.y - (n.x * (x - p0.x) + n.z * (z - p0.z)) / n.y;
}

TEST_F(SandGroundTest, HeightIsThePlaneOfTheTriangleUnderThePointAndNoGroundBesideTheBlock)
{
    SandGround sand(20, 20, kTile, kTile, kBase);
    Prepare(sand);
    // Points inside the block against the triangles of the mesh: cell (i, j) of a tile has corners
    // 21 j + i, + 1, + 21, + 22 and is split from its near left to its far right corner.
    struct Inside {
        float x, z;
    } inside[] = {{123.4f, 567.8f}, {-1987.6f, 2345.6f}, {2999, 10}, {-2950, -2999}, {25, 90}, {90, 25}};
    for (const Inside& p : inside) {
        SCOPED_TRACE(p.x);
        const int column = static_cast<int>(std::floor(p.x / kTile + 0.5f));
        const int row = static_cast<int>(std::floor(p.z / kTile + 0.5f));
        const std::vector<TileVertex> v = Vertices(sand, (row + 1) * 3 + column + 1);
        const float gx = (p.x - (column * kTile - kTile / 2)) / 100,
                    gz = (p.z - (row * kTile - kTile / 2)) / 100;
        const int i = static_cast<int>(gx), j = static_cast<int>(gz);
        const int a = j * 21 + i;
        const float expected = (gz - j) > (gx - i) ? PlaneHeight(v[a], v[a + 21], v[a + 22], p.x, p.z)
                                                   : PlaneHeight(v[a], v[a + 22], v[a + 1], p.x, p.z);
        EXPECT_NEAR(sand.Height(p.x, p.z), expected, 0.05f);
    }
    // On the grid lines and at vertices the ground is there too.
    const std::vector<TileVertex> centre = Vertices(sand, 4);
    EXPECT_NEAR(sand.Height(-1000, -1000), centre[0].position[1], 0.05f);
    EXPECT_NEAR(sand.Height(100, 0), centre[10 * 21 + 11].position[1], 0.05f);
    EXPECT_NEAR(sand.Height(150, 0),
        (centre[10 * 21 + 11].position[1] + centre[10 * 21 + 12].position[1]) / 2, 0.05f);
    EXPECT_NEAR(sand.Height(0, 150),
        (centre[11 * 21 + 10].position[1] + centre[12 * 21 + 10].position[1]) / 2, 0.05f);

    // Two tiles to a side is beside the block, also where the tile number would wrap into it.
    const Inside outside[] = {{3500, 0}, {3500, -2500}, {-3500, 2500}, {0, 3100}, {-3001, 0}, {1e30f, 0}};
    for (const Inside& p : outside)
        EXPECT_EQ(sand.Height(p.x, p.z), -FLT_MAX) << p.x << " " << p.z;
    // Once the block moves on, that ground is there.
    sand.MoveTo(1, 0);
    EXPECT_GT(sand.Height(3500, 0), -FLT_MAX);
    EXPECT_EQ(sand.Height(-1500, 0), -FLT_MAX);
}

TEST_F(SandGroundTest, RockStagesTakeThePackOfTheirGroupAndMissingPacksLeaveTexturesEmpty)
{
    SandGround sand(20, 20, kTile, kTile, kBase);
    Prepare(sand);
    auto cached = [](const char* name) {
        WeakHandle<TextureResource> watched = TextureCache::Instance().Find(name);
        return watched.IsValid() ? watched.Lock()->Texture() : nullptr;
    };
    ASSERT_NE(sand.SandTexture().GetTexture(), nullptr);
    EXPECT_EQ(sand.SandTexture().GetTexture(), cached("sand.dds"));
    EXPECT_EQ(sand.RockTexture().GetTexture(), cached("rock01.dds")); // stage 3 after creation
    const char* packs[] = {"rock01.dds", "rock01.dds", "rock01.dds", "rock02.dds", "rock02.dds", "rock02.dds",
        "rock03.dds", "rock03.dds", "rock03.dds"};
    for (int stage = 1; stage <= 9; ++stage) {
        EXPECT_EQ(sand.SetRockStage(stage, m_device), S_OK);
        ASSERT_NE(sand.RockTexture().GetTexture(), nullptr) << stage;
        EXPECT_EQ(sand.RockTexture().GetTexture(), cached(packs[stage - 1])) << stage;
    }
    EXPECT_EQ(sand.SetRockStage(10, m_device), S_OK); // no fourth rock pack
    EXPECT_EQ(sand.RockTexture().GetTexture(), nullptr);
    EXPECT_EQ(sand.LoadSandTexture("media\\nosuch.kmf", m_device), E_FAIL);
    EXPECT_EQ(sand.SandTexture().GetTexture(), nullptr);
    sand.OnDestroyDevice();
}

TEST_F(SandGroundTest, CausticsRunAtFifteenFramesASecondAndWrapAfterThirtyTwo)
{
    SceneTime time;
    SandGround sand(20, 20, kTile, kTile, kBase);
    Prepare(sand);
    for (int i = 0; i < SceneryTextures::kCausticFrames; ++i)
        ASSERT_TRUE(sand.Caustic(i)) << i;
    // At 30 frames a second every drawn frame moves the caustics on by half a frame.
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    for (int frame = 1; frame <= 65; ++frame) {
        time.Step(1.0 / 30);
        ASSERT_EQ(sand.Render(m_device), D3D_OK);
        EXPECT_NEAR(sand.CausticFrame(), std::fmod(frame * 0.5f, 32.0f), 1e-3f) << frame;
    }
    m_device->EndScene();
    sand.OnLostDevice();
    for (int i = 0; i < SceneryTextures::kCausticFrames; ++i)
        EXPECT_FALSE(sand.Caustic(i)) << i;
    sand.OnDestroyDevice();
}

TEST_F(SandGroundTest, OneVertexDeclarationServesEveryFrameUntilTheDeviceGoes)
{
    SceneTime time;
    SandGround sand(4, 4, kTile, kTile, kBase);
    Prepare(sand);
    EXPECT_TRUE(OneDeclarationForTwoFrames(sand, time));
    sand.OnLostDevice();
    sand.OnDestroyDevice();
    EXPECT_EQ(sand.Render(m_device), E_FAIL) << "nothing to draw with after the device went";
}

} // namespace
} // namespace tmtest
