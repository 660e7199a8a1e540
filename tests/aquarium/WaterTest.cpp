// The water surface and the water fog: their device objects over creation, loss, a real device
// Reset and destruction; the waves and the texture running on across tiles; the light turned
// towards the view; the cull mode left as found; no fog pass and no water texture without pixel
// shaders; the fog's caustics and drift on a stepped clock.

#include "aquarium/WaterFog.h"
#include "aquarium/WaterSurface.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/aquarium/SceneryDevice.h"

#include <cmath>

namespace tmtest {
namespace {

class WaterTest : public SceneryDeviceTest {
protected:
    // The scene's hooks with the world's share before them.
    void Create(WaterSurface& water)
    {
        DeviceEventHub& hub = DeviceEventHub::Instance();
        hub.DeviceCreated(m_device);
        water.OnCreateDevice(m_device);
        hub.DeviceReset(m_device, &hub.BackBufferDesc());
        water.OnResetDevice(m_device, &hub.BackBufferDesc());
        m_deviceUp = true;
    }
    static bool AllMeshes(const WaterSurface& water, bool present)
    {
        for (int i = 0; i < 9; ++i) {
            if (water.Tile(i)->HasMesh() != present)
                return false;
        }
        return true;
    }
    static bool AllFrames(const WaterFog& fog, bool present)
    {
        for (int i = 0; i < SceneryTextures::kCausticFrames; ++i) {
            if (static_cast<bool>(fog.Caustic(i)) != present)
                return false;
        }
        return true;
    }
    DWORD CullMode()
    {
        DWORD value = 0;
        m_device->GetRenderState(D3DRS_CULLMODE, &value);
        return value;
    }
};

TEST_F(WaterTest, DeviceObjectsLiveFromCreationAndResetToLossAndComeBackAfterADeviceReset)
{
    WaterSurface water(10, 10, 2000, 2000, 0);
    WaterFog fog;
    EXPECT_TRUE(AllMeshes(water, false));
    Create(water);
    EXPECT_TRUE(AllMeshes(water, true));
    EXPECT_TRUE(water.WaterTexture());
    EXPECT_TRUE(water.DudvTexture());
    EXPECT_TRUE(AllFrames(fog, true));
    EXPECT_EQ(water.Tile(0)->VertexCount(), 121u);

    LoseDevice();
    EXPECT_TRUE(AllMeshes(water, false));
    EXPECT_TRUE(AllFrames(fog, false));
    EXPECT_TRUE(water.WaterTexture()); // managed: kept over the loss
    // Nothing of the default pool is left, so the device resets.
    D3DPRESENT_PARAMETERS params = m_params;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    ResetDevice();
    water.OnResetDevice(m_device, &DeviceEventHub::Instance().BackBufferDesc());
    EXPECT_TRUE(AllMeshes(water, true));
    EXPECT_TRUE(AllFrames(fog, true));

    DestroyDevice();
    water.OnDestroyDevice();
    EXPECT_FALSE(water.WaterTexture());
    EXPECT_FALSE(water.DudvTexture());
    EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
}

TEST_F(WaterTest, WavesMoveWithTimeAndTheTextureRunsOnAcrossTilesRepeatingEverySevenTiles)
{
    SceneTime time;
    WaterSurface water(10, 10, 2000, 2000, 0);
    Create(water);
    water.MoveTo(3, -2);
    auto vertex = [&](int tile, int index) {
        TileVertex v = *(water.Tile(tile)->LockVertices() + index);
        water.Tile(tile)->UnlockVertices();
        return v;
    };
    // The last column of one tile and the first of its right neighbour share texture coordinates;
    // a tile's own coordinates are its grid position plus -0.5 .. 0.5, over 7.
    for (int row = 0; row < 11; ++row) {
        EXPECT_FLOAT_EQ(vertex(4, row * 11 + 10).uv[0], vertex(5, row * 11).uv[0]);
        EXPECT_FLOAT_EQ(vertex(4, row * 11 + 10).position[1], vertex(5, row * 11).position[1]);
    }
    EXPECT_FLOAT_EQ(vertex(4, 0).uv[0], (3 - 0.5f) / 7);
    EXPECT_FLOAT_EQ(vertex(4, 0).uv[1], (-2 - 0.5f) / 7);
    EXPECT_FLOAT_EQ(vertex(8, 120).uv[1], (-1 + 0.5f) / 7);

    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 121; ++i) {
        const float y = vertex(4, i).position[1];
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_GE(low, 30 - 45 * 1.05f);
    EXPECT_LE(high, 30 + 45 * 1.05f);
    EXPECT_GT(high - low, 1.0f);
    const float before = vertex(4, 37).position[1];
    time.Step(2.0);
    water.RebuildTiles();
    EXPECT_NE(vertex(4, 37).position[1], before);
}

TEST_F(WaterTest, TheSurfaceIsLitTowardsTheViewAndDrawnWithClockwiseCullingLeftAsFound)
{
    WaterSurface water(10, 10, 2000, 2000, 0);
    Create(water);
    EXPECT_EQ(water.FakeLightDir(), Vector3(0, 1, 0));
    Matrix4 camera; // looking along +z from (0, -300, 4100): the block moves two tiles on
    camera.SetRow(3, Vector3(0, -300, 4100));
    water.FollowCamera(camera);
    EXPECT_EQ(water.CentreZ(), 2);
    EXPECT_NEAR(water.FakeLightDir().x, 0.0f, 1e-6f);
    EXPECT_NEAR(water.FakeLightDir().y, 0.70710678f, 1e-6f);
    EXPECT_NEAR(water.FakeLightDir().z, 0.70710678f, 1e-6f);
    EXPECT_EQ(water.Tile(7)->Origin(), Vector3(0, 0, 6000));

    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    for (DWORD cull : {D3DCULL_CCW, D3DCULL_NONE, D3DCULL_CW}) {
        m_device->SetRenderState(D3DRS_CULLMODE, cull);
        EXPECT_EQ(water.Render(m_device), D3D_OK);
        EXPECT_EQ(CullMode(), cull);
    }
    m_device->EndScene();
}

TEST_F(WaterTest, OneVertexDeclarationServesEveryFrameUntilTheDeviceGoes)
{
    SceneTime time;
    WaterSurface water(4, 4, 2000, 2000, 0);
    Create(water);
    EXPECT_TRUE(OneDeclarationForTwoFrames(water, time));
    water.OnDestroyDevice();
    EXPECT_EQ(water.Render(m_device), E_FAIL) << "nothing to draw with after the device went";
}

TEST_F(WaterTest, WithoutPixelShadersTheWaterLosesItsTextureAndTheFogDrawsNothing)
{
    SceneTime time;
    WaterSurface water(10, 10, 2000, 2000, 0);
    WaterFog fog;
    Create(water);
    IDirect3DTexture9* texture = water.WaterTexture().GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    for (int level : {2, 0}) {
        SCOPED_TRACE(level);
        EffectManager::Instance().EffectLevel = level;
        m_device->SetTexture(0, texture);
        time.Step(0.1);
        const unsigned long long calls = platform::d3d9::RendererCallCount(m_device);
        const float frame = fog.CausticFrame();
        EXPECT_EQ(fog.Render(m_device), S_OK);
        EXPECT_EQ(platform::d3d9::RendererCallCount(m_device) == calls, level == 0);
        EXPECT_EQ(fog.CausticFrame() == frame, level == 0);
        water.Render(m_device);
        IDirect3DBaseTexture9* onStage = nullptr;
        m_device->GetTexture(0, &onStage);
        EXPECT_EQ(onStage == nullptr, level == 0);
        if (onStage)
            onStage->Release();
    }
    m_device->EndScene();
    m_device->SetTexture(0, nullptr);
}

TEST_F(WaterTest, TheFogsCausticsAndDriftAdvanceWithTheSmoothedStepAndWrap)
{
    SceneTime time;
    WaterFog fog;
    CreateDevice();
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    float frame = 0, shift = 0;
    // 0.2 units of drift a second wrap at 100: 5000 frames of 0.1 s reach it.
    for (int i = 0; i < 5100; ++i) {
        const float dt = time.Step(0.1);
        ASSERT_EQ(fog.Render(m_device), S_OK);
        frame += dt * 15;
        shift += dt * 0.2f;
        frame -= frame >= 32 ? 32 : 0;
        shift -= shift >= 100 ? 100 : 0;
        ASSERT_NEAR(fog.CausticFrame(), frame, 1e-3f) << i;
        ASSERT_NEAR(fog.ShiftY(), shift, 1e-3f) << i;
    }
    EXPECT_LT(fog.ShiftY(), 10.0f); // wrapped once
    m_device->EndScene();
}

} // namespace
} // namespace tmtest
