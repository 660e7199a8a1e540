// The scene director on a null device with the install folder's effects and scenery: construction,
// the device hooks over a real device Reset, the frame's order and its two camera modes on a
// stepped clock, the render set-up's shared parameters as every effect of the pool sees them, the
// fixed-function fog without pixel shaders, the setters and the light that never shines nowhere.

#include "aquarium/OceanScene.h"

#include "aquarium/SceneObject.h"
#include "aquarium/ViewVolumes.h"
#include "engine/render/EffectManager.h"
#include "engine/render/EffectRef.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/aquarium/OceanSceneDeviceTest.h"

#include <crtrand.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

namespace tmtest {
namespace {

float Bits(DWORD value)
{
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

void ExpectMatrixNear(const D3DMATRIX& actual, const D3DMATRIX& expected)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << r << "," << c;
    }
}

class OceanSceneTest : public OceanSceneDeviceTest {
protected:
    D3DSURFACE_DESC BackBuffer() const
    {
        D3DSURFACE_DESC desc = {};
        desc.Width = 64;
        desc.Height = 64;
        desc.Format = D3DFMT_X8R8G8B8;
        return desc;
    }
    // As the saver does it: creation, then the first reset.
    void CreateAndReset()
    {
        EXPECT_EQ(m_scene->OnCreateDevice(m_device, BackBuffer(), 2), 0);
        EXPECT_EQ(m_scene->OnResetDevice(m_device, BackBuffer()), 0);
    }
    // Places the camera at position looking along forward.
    void PlaceCamera(const Vector3& position, const Vector3& forward)
    {
        Matrix4 placement;
        placement.SetOrientation(forward, Vector3(0, 1, 0), true);
        placement.SetRow(3, position);
        m_scene->Camera().SetPlacement(placement);
    }
    // A parameter as another effect of the pool sees it.
    static D3DXVECTOR4 Shared(const char* name)
    {
        ID3DXEffect* sand = EffectRef("SandGround.fx").Effect();
        D3DXVECTOR4 v(-9, -9, -9, -9);
        EXPECT_NE(sand, nullptr);
        if (sand) {
            EXPECT_EQ(sand->GetVectorArray(name, &v, 1), D3D_OK) << name;
        }
        return v;
    }
    DWORD State(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        m_device->GetRenderState(state, &value);
        return value;
    }
};

void ExpectVector(const D3DXVECTOR4& v, float x, float y, float z, float w)
{
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
    EXPECT_NEAR(v.w, w, 1e-6f);
}

TEST_F(OceanSceneTest, ConstructionWatchesTheSchoolFromARandomPlace300BelowTheSurface)
{
    // The world seeds rand with timeGetTime; the camera then draws z before x.
    m_scene.reset();
    const DWORD now = timeGetTime();
    srand(now);
    const float rz = static_cast<float>(rand()) / 32767.0f, rx = static_cast<float>(rand()) / 32767.0f;
    m_scene = std::make_unique<OceanScene>();
    UserCamera& camera = m_scene->Camera();
    ExpectNear(camera.GetPosition(), Vector3((2 * rx - 1) * 800, -300, (2 * rz - 1) * 800), 1e-3f);
    ExpectNear(camera.GetForward(), Vector3(0, 0, 1));
    EXPECT_NEAR(camera.GetFieldOfView(), 3.14159265f / 4, 1e-5f);
    EXPECT_NEAR(camera.GetNearPlane(), 1.0f, 1e-4f);
    EXPECT_NEAR(camera.GetFarPlane(), 2000.0f, 0.5f);
    EXPECT_EQ(camera.GetGround(), &m_scene->Resources().sand);
    EXPECT_EQ(g_SandGround, &m_scene->Resources().sand);

    EXPECT_FALSE(m_scene->FreeRoam());
    ASSERT_NE(m_scene->GetSchool().Target(), nullptr);
    ExpectMatrixNear(*m_scene->GetSchool().Target(), BuildSchoolVolume(camera));
    EXPECT_EQ(m_scene->SchoolViewTimer().limit, 60.0);
    EXPECT_EQ(m_scene->FollowTimer().limit, 0.0);
    EXPECT_EQ(m_scene->WaterColour(), 0x001939A0u);
    EXPECT_FLOAT_EQ(m_scene->LightIntensity(), 0.6f);
    EXPECT_EQ(m_scene->FollowInterval(), 40.0f);
    // The fish's tank: 30000 x 900 x 30000 around y = -550.
    ExpectMatrixNear(*m_scene->World().OceanBox()->GetMatrix(),
        Matrix4(30000, 0, 0, 0, 0, 900, 0, 0, 0, 0, 30000, 0, 0, -550, 0, 1));
    EXPECT_EQ(m_scene->Device(), nullptr);

    m_scene.reset();
    EXPECT_EQ(g_SandGround, nullptr);
}

TEST_F(OceanSceneTest, DeviceObjectsComeAndGoWithTheHooksAndADeviceResetSucceedsBetween)
{
    CreateAndReset();
    EXPECT_EQ(m_scene->Device(), m_device);
    EXPECT_NE(m_scene->Resources().effectPool, nullptr);
    EXPECT_NE(m_scene->Resources().globalEffect.Effect(), nullptr);
    EXPECT_TRUE(m_scene->Resources().sand.SandTexture());
    EXPECT_TRUE(m_scene->Resources().water.WaterTexture());
    EXPECT_TRUE(m_scene->Resources().fog.Caustic(0));
    EXPECT_TRUE(m_scene->Resources().sand.Tile(4)->HasMesh());
    // Creation starts free roam: the school lets go of its target.
    EXPECT_TRUE(m_scene->FreeRoam());
    EXPECT_EQ(m_scene->GetSchool().Target(), nullptr);

    // Nothing of the default pool outlives the loss, so the device resets.
    EXPECT_EQ(m_scene->OnLostDevice(), 0);
    D3DPRESENT_PARAMETERS params = m_params;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    EXPECT_EQ(m_scene->OnResetDevice(m_device, BackBuffer()), 0);
    EXPECT_TRUE(m_scene->Resources().sand.Tile(4)->HasMesh());

    EXPECT_EQ(m_scene->OnLostDevice(), 0);
    EXPECT_EQ(m_scene->OnDestroyDevice(), 0);
    EXPECT_EQ(m_scene->Device(), nullptr);
    EXPECT_EQ(m_scene->Resources().effectPool, nullptr);
    EXPECT_FALSE(m_scene->Resources().sand.SandTexture());
    EXPECT_FALSE(m_scene->Resources().water.WaterTexture());
    EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
}

TEST_F(OceanSceneTest, EachFrameMovesTheCameraByTheWorldStepThenTheWaterFollowsIt)
{
    CreateAndReset();
    m_scene->SetFollowInterval(40);
    // Looking up and to the side: the school view levels the view, which the water's light follows.
    PlaceCamera(Vector3(0, -300, 0), Vector3(0.6f, 0.5f, 0.6f));
    const float before = SceneTime::Dt();

    struct ModeCase {
        bool freeRoam;
    } const modes[] = {{true}, {false}};
    for (const ModeCase& mode : modes) {
        SCOPED_TRACE(mode.freeRoam ? "camera tour" : "school view");
        m_scene->SetFreeRoam(mode.freeRoam);
        const IntervalTimer follow = m_scene->FollowTimer(), school = m_scene->SchoolViewTimer();
        const Vector3 forwardBefore = m_scene->Camera().GetForward();
        const float yBefore = m_scene->Camera().GetPosition().y;

        // 50 ms pass; the world's paced step ticks the scene clock within this frame's Update.
        platform::AdvanceClock(50000000ull);
        m_scene->Update();
        const float dt = SceneTime::Dt();
        ASSERT_NE(dt, before);

        const Vector3 forward = m_scene->Camera().GetForward();
        Vector3 light(forward.x, 1, forward.z);
        light.Normalize();
        ExpectNear(m_scene->Resources().water.FakeLightDir(), light);
        if (mode.freeRoam) {
            // The tour counts the follow time with this frame's step; no fish: the camera idles.
            EXPECT_NEAR(m_scene->FollowTimer().elapsed, follow.elapsed + dt, 1e-6);
            EXPECT_EQ(m_scene->SchoolViewTimer().elapsed, school.elapsed);
            ExpectNear(forward, forwardBefore);
            EXPECT_EQ(m_scene->Camera().GetPosition().y, yBefore);
        } else {
            // The school view counts its minute and glides to the school's height (-350), levelling.
            EXPECT_EQ(m_scene->FollowTimer().elapsed, follow.elapsed);
            EXPECT_NEAR(m_scene->SchoolViewTimer().elapsed, school.elapsed + dt, 1e-6);
            EXPECT_LT(m_scene->Camera().GetPosition().y, yBefore - 1.0f);
            EXPECT_LT(forward.y, forwardBefore.y * (1 - dt / 2));
            // The water took the camera as it is after this frame's move, not as it was before.
            Vector3 stale(forwardBefore.x, 1, forwardBefore.z);
            stale.Normalize();
            EXPECT_GT(Vector3(m_scene->Resources().water.FakeLightDir() - stale).Length(), 1e-3f);
        }
    }
}

TEST_F(OceanSceneTest, RenderSetsTheSharedParametersEveryEffectOfThePoolSees)
{
    CreateAndReset();
    m_scene->SetWaterColour(0xFF28644E);
    PlaceCamera(Vector3(100, -400, 200), Vector3(0.3f, -0.2f, 1));
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_scene->Render(m_device);
    m_device->EndScene();

    const float intensity = (0x28 + 0x64 + 0x4E) * 0.7f / 765;
    EXPECT_NEAR(m_scene->LightIntensity(), intensity, 1e-6f);
    ExpectVector(Shared("g_vFogParam"), 0.2f, 0.6f, 1.0f, 0.0f);
    ExpectVector(Shared("g_vFogDist"), 1200, 1900, 1.0f / 1200, 1.0f / 700);
    const D3DXVECTOR4 fog = Shared("g_vFogColor");
    EXPECT_NEAR(fog.x, 0x28 / 255.0f, 1e-6f);
    EXPECT_NEAR(fog.y, 0x64 / 255.0f, 1e-6f);
    EXPECT_NEAR(fog.z, 0x4E / 255.0f, 1e-6f);
    EXPECT_NEAR(Shared("g_fLightIntensity").x, intensity, 1e-6f);
    // The render set-up's light colours replace those of the light itself.
    ExpectVector(Shared("g_cAmbientColor1"), 0.25f, 0.25f, 0.25f, 1);
    const float d = std::pow(intensity, 0.3f);
    ExpectVector(Shared("g_cDiffuseColor1"), d, d, d, 1);
    const D3DXVECTOR4 towardsLight = Shared("g_vLightDir1");
    EXPECT_EQ(towardsLight.x, 0);
    EXPECT_EQ(towardsLight.y, 1);
    EXPECT_EQ(towardsLight.z, 0);

    // The fixed-function side: the camera's transforms, the fog colour, light 0 shining down.
    D3DMATRIX view, projection;
    m_device->GetTransform(D3DTS_VIEW, &view);
    m_device->GetTransform(D3DTS_PROJECTION, &projection);
    ExpectMatrixNear(view, m_scene->Camera().GetView());
    ExpectMatrixNear(projection, m_scene->Camera().GetProjection());
    EXPECT_EQ(State(D3DRS_FOGCOLOR), 0xFF28644Eu);
    EXPECT_EQ(State(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(State(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(State(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_SOLID));
    D3DLIGHT9 light = {};
    ASSERT_EQ(m_device->GetLight(0, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    ExpectNear(light.Direction, Vector3(0, -1, 0));
}

TEST_F(OceanSceneTest, WithoutPixelShadersAResetSetsLinearVertexFogTo1800)
{
    const struct {
        const char* profile;
        DWORD mode;
    } cases[] = {{nullptr, D3DFOG_NONE}, {"none", D3DFOG_LINEAR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile ? c.profile : "(device)");
        if (c.profile)
            setenv("TM_SHADER_PROFILE", c.profile, 1);
        m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        CreateAndReset();
        EXPECT_EQ(State(D3DRS_FOGVERTEXMODE), c.mode);
        if (c.mode == D3DFOG_LINEAR) {
            EXPECT_EQ(Bits(State(D3DRS_FOGSTART)), 0.0f);
            EXPECT_EQ(Bits(State(D3DRS_FOGEND)), 1800.0f);
        }
        m_scene->OnLostDevice();
        m_scene->OnDestroyDevice();
    }
}

TEST_F(OceanSceneTest, TheSceneLightShinesDownWhenItsDirectionHasNone)
{
    CreateAndReset();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vector3 direction;
        Vector3 used;
    } cases[] = {
        {{0.5f, -1, 0.25f}, {0.5f, -1, 0.25f}},
        {{0, 0, 0}, {0, -1, 0}},
        {{1e-30f, 0, 0}, {0, -1, 0}},
        {{nan, -1, 0}, {0, -1, 0}},
        {{0, std::numeric_limits<float>::infinity(), 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        m_scene->Resources().lightDirection = c.direction;
        m_scene->ApplyLight(m_device);
        D3DLIGHT9 light = {};
        ASSERT_EQ(m_device->GetLight(0, &light), D3D_OK);
        ExpectNear(light.Direction, c.used);
        // The scene's own direction is back to straight down for the next time.
        ExpectNear(m_scene->Resources().lightDirection, Vector3(0, -1, 0));
    }
}

TEST_F(OceanSceneTest, SettersForWaterColourFollowIntervalAndAutoSwitch)
{
    const struct {
        D3DCOLOR colour;
        float intensity;
    } colours[]
        = {{0x00FFFFFF, 0.7f}, {0xFFFFFFFF, 0.7f}, {0xFF000000, 0.0f}, {0x00808080, 0.7f * 384 / 765}};
    for (const auto& c : colours) {
        m_scene->SetWaterColour(c.colour);
        EXPECT_EQ(m_scene->WaterColour(), c.colour);
        EXPECT_NEAR(m_scene->LightIntensity(), c.intensity, 1e-6f) << std::hex << c.colour;
    }

    // The settings file may hold any number: it is brought into the options slider's 10 .. 210 s.
    const struct {
        float seconds;
        float interval;
    } intervals[] = {{40, 40}, {0, 10}, {-5, 10}, {1e9f, 210}, {std::numeric_limits<float>::quiet_NaN(), 40}};
    for (const auto& c : intervals) {
        m_scene->SetFollowInterval(c.seconds);
        EXPECT_EQ(m_scene->FollowInterval(), c.interval) << c.seconds;
        EXPECT_EQ(m_scene->FollowTimer().limit, c.interval);
        EXPECT_EQ(m_scene->FollowTimer().elapsed, 0.0);
    }

    // Switching the automatic change off counts the follow time as over.
    m_scene->SetAutoSwitchFish(false);
    EXPECT_FALSE(m_scene->AutoSwitchFish());
    EXPECT_TRUE(m_scene->FollowTimer().Expired());
    m_scene->SetAutoSwitchFish(true);
    EXPECT_TRUE(m_scene->FollowTimer().Expired());
}

} // namespace
} // namespace tmtest
