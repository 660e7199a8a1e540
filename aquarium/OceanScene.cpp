#include "aquarium/OceanScene.h"

#include "aquarium/FollowInterval.h"
#include "aquarium/LightCycle.h"
#include "aquarium/ViewVolumes.h"
#include "engine/io/SceneClock.h"
#include "engine/render/EffectManager.h"
#include "services/SoundService.h"

#include <crtrand.h>
#include <d3dx9.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265f;
constexpr double kSchoolViewSeconds = 60.0;
const Vector3 kDownwards(0.0f, -1.0f, 0.0f);

DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float SmoothedDt()
{
    return static_cast<float>(SceneClock::Instance().GetSmoothedDt());
}

// A Direct3D colour value as 0xAARRGGBB, each channel x 255 truncated.
D3DCOLOR ToArgb(const D3DCOLORVALUE& c)
{
    auto channel = [](float v) { return static_cast<DWORD>(static_cast<int>(v * 255.0f)) & 0xFF; };
    return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// 0xAARRGGBB as four floats r, g, b, a, each channel / 255.
void ToFloats(D3DCOLOR colour, float out[4])
{
    out[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    out[3] = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
}

// A direction a directional light can shine in: one without length or with a part that is not a
// number lights nothing (or everything black), so it gives way to straight down.
Vector3 UsableLightDirection(const Vector3& direction)
{
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z))
        return kDownwards;
    if (!(direction.LengthSquared() > 1e-12f))
        return kDownwards;
    return direction;
}

// The tint the light cycle gives the fish light: its colour, with what it lacks of full brightness
// added to every channel, so the light takes on each phase's hue without the scene growing darker;
// a phase without colour leaves it white.
void LightTint(const float* colour, float out[3])
{
    const float brightest = std::max({colour[0], colour[1], colour[2]});
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(colour[i] + 1.0f - brightest, 0.0f, 1.0f);
}

} // namespace

OceanScene::OceanScene() : m_followInterval(kDefaultFollowInterval)
{
    m_wireframe = false;
    m_freeRoam = true;
    m_autoSwitchFish = true;
    m_world = std::make_unique<OceanWorld>();
    m_camera = std::make_unique<UserCamera>();
    m_followTimer = IntervalTimer(0, 0);
    m_schoolViewTimer = IntervalTimer(0, 0);
    m_cycleTimer = IntervalTimer(0, 0);
    m_lightIntensity = 0.6f;
    m_resources = std::make_unique<SceneResources>(this);
    m_camera->SetGround(&m_resources->sand);
    m_waterColour = 0x001939A0;

    // The fish's tank: 30000 across, from 1000 below the surface down to the floor.
    Matrix4 box;
    box.ScaleAxes(30000.0f, 900.0f, 30000.0f);
    box._42 -= 550.0f;
    m_world->SetBoxMatrix(box);

    m_camera->SetFieldOfView(kPi / 4.0f);
    m_camera->SetNearPlane(1.0f);
    m_camera->SetFarPlane(2000.0f);
    const float z = (2.0f * static_cast<float>(rand()) / 32767.0f - 1.0f) * 800.0f;
    const float x = (2.0f * static_cast<float>(rand()) / 32767.0f - 1.0f) * 800.0f;
    Matrix4 placement;
    placement.SetRow(3, Vector3(x, -300.0f, z));
    m_camera->SetPlacement(placement);
    m_camera->ResetMotion();

    m_school = std::make_unique<School>(0);
    m_roster = std::make_unique<FishRoster>(m_world.get());
    m_camera->GetFrustum(true);
    m_school->SetTarget(BuildSchoolVolume(*m_camera));
    m_freeRoam = false;
    m_schoolViewTimer = IntervalTimer(0, kSchoolViewSeconds);
}

OceanScene::~OceanScene()
{
    m_world.reset();
    m_camera.reset();
    m_resources.reset();
    m_school.reset();
    m_roster.reset();
}

// ---- device hooks

HRESULT OceanScene::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, int)
{
    m_device = device;
    // A second creation without a destruction between must not lose the first pool.
    if (m_resources->effectPool) {
        m_resources->effectPool->Release();
        m_resources->effectPool = nullptr;
    }
    D3DXCreateEffectPool(&m_resources->effectPool);
    m_world->OnCreateDevice(device, m_resources->effectPool);
    m_roster->ScanAndLoad(device);
    m_roster->SetEnabledList(nullptr, 0);
    m_resources->sand.OnCreateDevice(device);
    m_resources->water.OnCreateDevice(device);
    if (backBuffer.Height > 0)
        m_camera->SetAspect(static_cast<float>(backBuffer.Width) / static_cast<float>(backBuffer.Height));
    m_camera->GetFrustum(true);
    m_school->Retarget(*m_camera);
    m_school->Release();
    m_freeRoam = true;
    return 0;
}

HRESULT OceanScene::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer)
{
    m_backBufferHeight = backBuffer.Height;
    m_backBufferWidth = backBuffer.Width;
    m_world->OnResetDevice(device, &backBuffer);
    if (backBuffer.Height > 0)
        m_camera->SetAspect(static_cast<float>(backBuffer.Width) / static_cast<float>(backBuffer.Height));
    // The view volume's shape follows the new aspect.
    m_camera->GetFrustum(true);
    m_resources->sand.OnResetDevice(device, &backBuffer);
    m_resources->water.OnResetDevice(device, &backBuffer);
    // Without pixel shaders there is no fog pass: the fixed-function fog fades to the water colour.
    if (EffectManager::Instance().EffectLevel == 0) {
        device->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
        device->SetRenderState(D3DRS_FOGEND, FloatBits(1800.0f));
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    }
    ApplyLight(device);
    return 0;
}

HRESULT OceanScene::OnLostDevice()
{
    m_world->OnLostDevice();
    m_resources->sand.OnLostDevice();
    return 0;
}

HRESULT OceanScene::OnDestroyDevice()
{
    // The groups and the food let go of their fish first: no fish outlives the device.
    m_roster->Clear();
    m_world->OnDestroyDevice();
    if (m_resources->effectPool) {
        m_resources->effectPool->Release();
        m_resources->effectPool = nullptr;
    }
    m_resources->sand.OnDestroyDevice();
    m_resources->water.OnDestroyDevice();
    m_device = nullptr;
    return 0;
}

// ---- the frame

void OceanScene::Update()
{
    const bool wantsFreeRoam = m_school->Update(*m_camera);
    m_roster->Update(*m_camera, m_camera->GetFrustum(false));
    m_world->Update();
    KeepBubbleVents();
    g_LightCycle.Advance(SmoothedDt());
    if (m_freeRoam)
        UpdateCameraTour();
    else
        UpdateSchoolView();
    m_resources->sand.FollowCamera(m_camera->GetPosition());
    m_resources->water.FollowCamera(m_camera->GetPlacement());
    if (wantsFreeRoam && !m_freeRoam) {
        m_camera->GetFrustum(true);
        m_school->Retarget(*m_camera);
        m_school->Release();
        m_freeRoam = true;
    }
}

void OceanScene::UpdateCameraTour()
{
    const float dt = SmoothedDt();
    m_cycleTimer.Advance(dt);
    if (!m_followTimer.Expired())
        m_followTimer.Advance(dt);
    if (m_followTimer.Expired()) {
        if (m_singleSpeciesMode == 0 && m_cycleTimer.Expired()) {
            // When no stage has species, the next try waits a follow time rather than reading the
            // rocks nine times every frame.
            if (!AdvanceSpeciesCycle())
                m_cycleTimer = IntervalTimer(0, m_followInterval);
        } else if (m_autoSwitchFish) {
            FollowNextFish();
        }
    }
    if (Fish* fish = m_resources->followedFish.Get())
        m_camera->Follow(fish->GetMatrix(), 0.7f * fish->Agent().Length(), false);
    else
        m_camera->Idle();
    SpawnMaybe();
}

void OceanScene::UpdateSchoolView()
{
    const Matrix4* target = m_school->Target();
    m_camera->WatchSchool(target ? target->_42 : m_camera->GetPosition().y);
    if (m_schoolViewTimer.Expired())
        m_schoolViewTimer = IntervalTimer(0, kSchoolViewSeconds);
    else
        m_schoolViewTimer.Advance(SmoothedDt());
    SpawnMaybe();
}

void OceanScene::Render(IDirect3DDevice9* device)
{
    if (!device)
        return;
    if (m_firstFrame && m_singleSpeciesMode == 0) {
        SetSingleSpeciesMode(0);
        m_firstFrame = false;
    }

    device->SetTransform(D3DTS_VIEW, &m_camera->GetView());
    device->SetTransform(D3DTS_PROJECTION, &m_camera->GetProjection());
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    D3DMATERIAL9 material = {};
    material.Diffuse = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    ApplyLight(m_device);
    device->SetRenderState(D3DRS_FOGCOLOR, m_waterColour);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_waterColour, 1.0f, 0);

    if (ID3DXEffect* global = m_resources->globalEffect.Effect()) {
        const float fogParam[4] = {0.2f, 0.6f, 1.0f, 0.0f};
        const float fogDist[4] = {1200.0f, 1900.0f, 1.0f / 1200.0f, 1.0f / 700.0f};
        float water[4];
        ToFloats(m_waterColour, water);
        const float ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        const float d = std::pow(m_lightIntensity, 0.3f);
        float tint[3];
        LightTint(g_LightCycle.Colour(), tint);
        const float diffuse[4] = {d * tint[0], d * tint[1], d * tint[2], 1.0f};
        global->SetValue("g_vFogParam", fogParam, sizeof fogParam);
        global->SetValue("g_vFogDist", fogDist, sizeof fogDist);
        global->SetValue("g_vFogColor", water, 3 * sizeof(float));
        global->SetValue("g_fLightIntensity", &m_lightIntensity, sizeof m_lightIntensity);
        global->SetValue("g_cAmbientColor1", ambient, sizeof ambient);
        global->SetValue("g_cDiffuseColor1", diffuse, sizeof diffuse);
        global->SetMatrix("g_mViewInvert", &m_camera->GetPlacement());
    }
    device->SetRenderState(D3DRS_FILLMODE, m_wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    device->SetTransform(D3DTS_WORLD, &Matrix4::Identity());
    SetViewParameters();

    m_resources->sand.Render(device);
    m_resources->water.Render(device);
    m_world->Render(device, *m_camera);
    m_resources->fog.Render(device);
}

// ---- setters

void OceanScene::SetWaterColour(D3DCOLOR colour)
{
    m_waterColour = colour;
    const uint32_t sum = ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF);
    m_lightIntensity = static_cast<float>(sum) * 0.0009150327f;
}

void OceanScene::SetAutoSwitchFish(bool on)
{
    m_autoSwitchFish = on;
    if (!on)
        m_followTimer.elapsed = m_followTimer.limit;
}

void OceanScene::SetFollowInterval(float seconds)
{
    // The settings file may hold anything; an interval of 0 would switch fish and stages each frame.
    m_followInterval = ClampFollowInterval(seconds);
    m_followTimer = IntervalTimer(0, m_followInterval);
}

void OceanScene::SetFreeRoam(bool on)
{
    m_camera->GetFrustum(true);
    if (on) {
        m_school->Retarget(*m_camera);
        m_school->Release();
    } else {
        m_school->SetTarget(BuildSchoolVolume(*m_camera));
    }
    m_freeRoam = on;
}

void OceanScene::ApplyLight(IDirect3DDevice9* device)
{
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    light.Specular = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    light.Ambient = D3DCOLORVALUE {0.1f, 0.1f, 0.1f, 0.1f};
    light.Position = D3DVECTOR {1.0f, 100.0f, 1.0f};
    light.Direction = UsableLightDirection(m_resources->lightDirection);
    light.Range = 1000.0f;
    light.Attenuation0 = 1.0f;
    m_resources->lightDirection = kDownwards;
    if (device) {
        device->SetLight(0, &light);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->LightEnable(0, TRUE);
    }
    if (ID3DXEffect* global = m_resources->globalEffect.Effect()) {
        const Vector3& d = m_resources->lightDirection;
        const float towardsLight[3] = {-d.x, -d.y, -d.z};
        float diffuse[4], ambient[4];
        ToFloats(ToArgb(light.Diffuse), diffuse);
        ToFloats(ToArgb(light.Ambient), ambient);
        global->SetValue("g_vLightDir1", towardsLight, sizeof towardsLight);
        global->SetValue("g_cDiffuseColor1", diffuse, sizeof diffuse);
        global->SetValue("g_cAmbientColor1", ambient, sizeof ambient);
    }
}

void OceanScene::SetViewParameters()
{
    ID3DXEffect* global = m_resources->globalEffect.Effect();
    if (!global)
        return;
    const Matrix4 viewProjection = m_camera->GetView() * m_camera->GetProjection();
    global->SetMatrix("g_mViewProj", &viewProjection);
    global->SetMatrix("g_mViewInvert", &m_camera->GetPlacement());
}

bool OceanScene::DropFood()
{
    m_roster->DropFood(m_device, *m_camera);
    m_schoolViewTimer = IntervalTimer(0, kSchoolViewSeconds);
    // The pellets fall beside the camera and drift into the water ahead of it. A camera that
    // follows a fish would swim on and never show them: in free roam it lets go of the fish and
    // holds still, as it does with the tool menu open; the tour takes up a fish again after the
    // follow time.
    if (m_freeRoam)
        m_resources->SetFollowedFish(WeakHandle<Fish>());
    return true;
}

void OceanScene::SetSoundEnabled(bool on)
{
    SoundService::Instance().SetEnabled(on);
}

void OceanScene::SetStageCallback(StageCallback callback)
{
    m_stageCallback = std::move(callback);
}
