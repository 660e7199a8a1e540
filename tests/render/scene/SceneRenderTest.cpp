// The sea floor, the water surface and the haze drawn for real from the install folder's effect
// files and scenery packs, at every shader level, set up and driven the way the scene director
// does it (shared parameters, light, fog states, draw order). Checked by regions: the sand shows
// warm and lit near the camera and fades into the water colour with distance, the surface
// overhead is brighter than the water, the haze pass changes the picture where shaders exist, and
// the caustics move within half a second. The pictures go to $TM_RENDER_OUT.

#include "aquarium/OceanWorld.h"
#include "aquarium/SandGround.h"
#include "aquarium/WaterFog.h"
#include "aquarium/WaterSurface.h"
#include "engine/io/SceneClock.h"
#include "engine/math/Matrix4.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "engine/render/EffectManager.h"
#include "engine/render/EffectRef.h"
#include "platform/win32/ClockControl.h"
#include "tests/render/scene/PictureRegions.h"
#include "tests/render/scene/SceneLevelTest.h"
#include "tests/support/OffscreenDevice.h"

#include <d3dx9.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace tmtest {
namespace {
namespace scene_render_test {

constexpr UINT kWidth = 480;
constexpr UINT kHeight = 270;
constexpr D3DCOLOR kWaterColour = 0x001939A0;
constexpr float kLightIntensity = 0.6f;

DWORD FloatBits(float f)
{
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A camera at eye turned by yaw radians from +z towards +x and pitched up by pitch radians (down
// when negative).
Matrix4 Camera(const Vector3& eye, float pitch, float yaw)
{
    const float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
    Matrix4 m;
    m.SetRow(0, Vector3(cy, 0, -sy));
    m.SetRow(1, Vector3(-sp * sy, cp, -sp * cy));
    m.SetRow(2, Vector3(cp * sy, sp, cp * cy));
    m.SetRow(3, eye);
    return m;
}

class SceneRender : public SceneLevelTest {
protected:
    void SetUp() override
    {
        SceneLevelTest::SetUp();
        if (HasFatalFailure())
            return;

        // What the world does: the caches hear the device, effects come from .\Shader\.
        EffectManager& manager = EffectManager::Instance();
        manager.shaderFolder = ".\\Shader\\";
        OceanWorld::RegisterCaches();

        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        m_params = OffscreenParameters(kWidth, kHeight, D3DFMT_A8R8G8B8);
        ASSERT_EQ(CreateOffscreenDevice(m_d3d, &m_params, &m_device), D3D_OK);
        manager.ApplyShaderVersions(PixelShaderVersion(m_device), VertexShaderVersion(m_device));
        ASSERT_EQ(manager.EffectLevel, GetParam().level);
        ASSERT_EQ(D3DXCreateEffectPool(&m_pool), D3D_OK);
        EffectCache::Instance().SetPool(m_pool);

        m_global = std::make_unique<EffectRef>("GlobalParameter.fx");
        m_sand = std::make_unique<SandGround>(20, 20, 2000.0f, 2000.0f, -1200.0f);
        m_water = std::make_unique<WaterSurface>(10, 10, 2000.0f, 2000.0f, 0.0f);
        m_fog = std::make_unique<WaterFog>();

        // The scene's device creation and first reset.
        DeviceEventHub& hub = DeviceEventHub::Instance();
        hub.DeviceCreated(m_device);
        m_sand->OnCreateDevice(m_device);
        m_water->OnCreateDevice(m_device);
        hub.DeviceReset(m_device, &hub.BackBufferDesc());
        m_sand->OnResetDevice(m_device, &hub.BackBufferDesc());
        m_water->OnResetDevice(m_device, &hub.BackBufferDesc());
        if (manager.EffectLevel == 0) {
            m_device->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
            m_device->SetRenderState(D3DRS_FOGEND, FloatBits(1800.0f));
            m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        }
    }
    void TearDown() override
    {
        if (m_device) {
            DeviceEventHub::Instance().DeviceLost();
            DeviceEventHub::Instance().DeviceDestroyed();
            if (m_sand)
                m_sand->OnDestroyDevice();
            if (m_water)
                m_water->OnDestroyDevice();
        }
        m_fog.reset();
        m_water.reset();
        m_sand.reset();
        m_global.reset();
        if (m_pool) {
            EXPECT_EQ(m_pool->Release(), 0u);
        }
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        SceneLevelTest::TearDown();
    }

    // The scene light and its copies on the global effect.
    void ApplyLight()
    {
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Specular = {1, 1, 1, 1};
        light.Ambient = {0.1f, 0.1f, 0.1f, 0.1f};
        light.Position = {1, 100, 1};
        light.Direction = {0, -1, 0};
        light.Range = 1000;
        light.Attenuation0 = 1;
        m_device->SetLight(0, &light);
        m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        m_device->LightEnable(0, TRUE);
        ID3DXEffect* global = m_global->Effect();
        const float towardsLight[3] = {0, 1, 0};
        global->SetValue("g_vLightDir1", towardsLight, sizeof towardsLight);
        const D3DXVECTOR4 diffuse(1, 1, 1, 1), ambient(0.1f, 0.1f, 0.1f, 0.1f);
        global->SetVector("g_cDiffuseColor1", &diffuse);
        global->SetVector("g_cAmbientColor1", &ambient);
    }

    // One frame of the scenery from the camera, with or without the haze pass.
    Picture Frame(const Matrix4& camera, bool fogPass = true)
    {
        m_sand->FollowCamera(camera.Row(3));
        m_water->FollowCamera(camera);
        Matrix4 view;
        camera.GetInverse(view);
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(
            &projection, 3.14159265f / 4, static_cast<float>(kWidth) / kHeight, 1.0f, 2000.0f);
        m_device->SetTransform(D3DTS_VIEW, &view);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        D3DMATERIAL9 material = {};
        material.Diffuse = {1, 1, 1, 1};
        material.Ambient = {1, 1, 1, 1};
        m_device->SetMaterial(&material);
        ApplyLight();
        m_device->SetRenderState(D3DRS_FOGCOLOR, kWaterColour);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kWaterColour, 1.0f, 0);

        ID3DXEffect* global = m_global->Effect();
        const float fogParam[4] = {0.2f, 0.6f, 1.0f, 0.0f};
        const float fogDist[4] = {1200.0f, 1900.0f, 1.0f / 1200.0f, 1.0f / 700.0f};
        const float fogColour[3] = {0x19 / 255.0f, 0x39 / 255.0f, 0xA0 / 255.0f};
        const float d = std::pow(kLightIntensity, 0.3f);
        const float ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f}, diffuse[4] = {d, d, d, 1.0f};
        global->SetValue("g_vFogParam", fogParam, sizeof fogParam);
        global->SetValue("g_vFogDist", fogDist, sizeof fogDist);
        global->SetValue("g_vFogColor", fogColour, sizeof fogColour);
        global->SetValue("g_fLightIntensity", &kLightIntensity, sizeof kLightIntensity);
        global->SetValue("g_cAmbientColor1", ambient, sizeof ambient);
        global->SetValue("g_cDiffuseColor1", diffuse, sizeof diffuse);
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        m_device->SetTransform(D3DTS_WORLD, &Matrix4::Identity());
        const Matrix4 viewProjection = view * Matrix4(projection);
        global->SetMatrix("g_mViewProj", &viewProjection);
        global->SetMatrix("g_mViewInvert", &camera);

        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        EXPECT_EQ(m_sand->Render(m_device), D3D_OK);
        EXPECT_EQ(m_water->Render(m_device), D3D_OK);
        if (fogPass) {
            EXPECT_EQ(m_fog->Render(m_device), S_OK);
        }
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        return BackBufferPicture(m_device);
    }
    // The next frame time of a 30 frames a second run.
    static void Tick()
    {
        platform::AdvanceClock(33333333ull);
        SceneClock::Instance().Tick(0);
    }
    void Save(const Picture& picture, const std::string& view)
    {
        SceneLevelTest::Save(picture, "scene-level", view);
    }

    // Looking along a sandy ridge that rises into the distance, from 300 above the floor.
    Matrix4 FloorView() const
    {
        const float x = -300, z = -1200;
        return Camera(Vector3(x, m_sand->Height(x, z) + 300, z), -0.3f, 0.3f);
    }
    // Looking up at the surface from 380 below it.
    static Matrix4 SurfaceView() { return Camera(Vector3(300, -380, -200), 0.55f, 0); }
    // Looking across open water between the surface and a ridge (for the eye only).
    static Matrix4 MiddleView() { return Camera(Vector3(-1300, -500, -300), 0.1f, 0.9f); }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params = {};
    ID3DXEffectPool* m_pool = nullptr;
    std::unique_ptr<EffectRef> m_global;
    std::unique_ptr<SandGround> m_sand;
    std::unique_ptr<WaterSurface> m_water;
    std::unique_ptr<WaterFog> m_fog;
};

const Region kNearFloor = {0, kHeight * 3 / 4, kWidth, kHeight};
// The far end of the ridge in the floor view, about 1500 away.
const Region kFarFloor = {255, 30, 315, 55};
const Region kOverhead = {0, 0, kWidth, kHeight / 3};

TEST_P(SceneRender, SandSurfaceAndHazeEachLeaveTheirMarkAndTheCausticsMove)
{
    const int level = GetParam().level;
    // Give the frame step time to settle as in a running program.
    for (int i = 0; i < 3; ++i)
        Tick();

    const Picture floor = Frame(FloorView());
    Save(floor, "floor");
    const Picture surface = Frame(SurfaceView());
    Save(surface, "surface");
    Save(Frame(MiddleView()), "middle");
    const Picture unhazed = Frame(FloorView(), false);
    Save(unhazed, "floor-nohaze");
    ASSERT_EQ(floor.width, kWidth);

    // Sand: warm and lit near the camera, far from the water colour.
    const Average nearFloor = Mean(floor, kNearFloor);
    EXPECT_GT(nearFloor.r, ((kWaterColour >> 16) & 0xFF) + 40.0) << level;
    EXPECT_GT(Distance(nearFloor, kWaterColour), 80.0) << level;
    // The water swallows the far floor: nearer the water colour than the near floor.
    EXPECT_LT(Distance(Mean(unhazed, kFarFloor), kWaterColour) + 40.0, Distance(nearFloor, kWaterColour))
        << level;
    // The surface overhead is brighter than the water.
    const Average overhead = Mean(surface, kOverhead);
    EXPECT_GT(overhead.Luminance(), 0.3 * 0x19 + 0.59 * 0x39 + 0.11 * 0xA0 + 25.0) << level;
    // The haze pass changes the picture where there are pixel shaders, and only there.
    double hazeMean = 0;
    int hazeLargest = 0;
    Difference(floor, unhazed, Region {0, 0, kWidth, kHeight}, &hazeMean, &hazeLargest);
    if (level > 0) {
        EXPECT_GT(hazeMean, 2.0);
    } else {
        EXPECT_EQ(hazeLargest, 0);
    }

    // Half a second later (15 frames at 30 a second) the caustics on the floor have moved on.
    Picture later;
    for (int frame = 0; frame < 15; ++frame) {
        Tick();
        later = Frame(FloorView());
    }
    Save(later, "floor-later");
    double moved = 0;
    int largest = 0;
    Difference(floor, later, kNearFloor, &moved, &largest);
    if (level > 0) {
        EXPECT_GT(moved, 2.0);
        EXPECT_GT(largest, 40);
    } else {
        EXPECT_EQ(largest, 0); // nothing moves on the floor without shaders
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SceneRender, EveryLevel(), LevelName);

} // namespace scene_render_test
} // namespace
} // namespace tmtest
