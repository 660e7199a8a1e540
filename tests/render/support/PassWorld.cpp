/*
 * Sets up an offscreen Direct3D 9 device and an OceanWorld for render tests. They run from the
 * install folder under TM_BUILD_DIR, with a manual clock driving the scene clock. Open creates the
 * device, effect pool, world and global effect, then lights them. DrawFrame, or BeginFrame then
 * EndFrame, puts the camera's matrices on the device and the global effect, paints the water and
 * draws the world. Close releases everything and expects each COM object to reach zero references,
 * and SavePicture checks each picture against its reference before writing it.
 */
#include "tests/render/support/PassWorld.h"

#include "engine/io/SceneClock.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectManager.h"
#include "platform/win32/ClockControl.h"
#include "tests/render/support/PngFile.h"
#include "tests/render/support/ReferencePicture.h"
#include "tests/support/OffscreenDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tmtest {

PassWorld::PassWorld()
{
    // The install folder is entered only when TM_BUILD_DIR is set, and m_oldFolder records where
    // to return; Open takes an empty m_oldFolder to mean the variable is unset.
    const char* build = std::getenv("TM_BUILD_DIR");
    if (build) {
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(build) / "install");
    }
    // The platform clock becomes manual at a fixed start before the scene clock starts, so scene
    // time moves as the tests advance it rather than with wall time.
    platform::UseManualClock(1000000000ull);
    SceneClock::Instance().Start(30);
}

PassWorld::~PassWorld()
{
    // Close runs first, so the device and world are gone before the environment, effect levels,
    // clock and working folder are put back for the next test.
    Close();
    unsetenv("TM_SHADER_PROFILE");
    EffectManager::Instance().EffectLevel = 2;
    EffectManager::Instance().vertexShaderLevel = 2;
    platform::UseRealClock();
    if (!m_oldFolder.empty())
        std::filesystem::current_path(m_oldFolder);
}

::testing::AssertionResult PassWorld::Open(UINT width, UINT height, const char* profile)
{
    if (m_oldFolder.empty())
        return ::testing::AssertionFailure() << "TM_BUILD_DIR is not set";
    if (profile)
        setenv("TM_SHADER_PROFILE", profile, 1);
    else
        unsetenv("TM_SHADER_PROFILE");
    EffectManager::Instance().EffectLevel = 2;
    EffectManager::Instance().vertexShaderLevel = 2;
    m_width = width;
    m_height = height;
    // An early failure below leaves earlier objects in the members; Close, which the destructor
    // also runs, releases each one that is not null.
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_d3d)
        return ::testing::AssertionFailure() << "no Direct3D";
    m_params = OffscreenParameters(width, height, D3DFMT_A8R8G8B8);
    if (FAILED(CreateOffscreenDevice(m_d3d, &m_params, &m_device)))
        return ::testing::AssertionFailure() << "no device";
    if (FAILED(D3DXCreateEffectPool(&m_pool)))
        return ::testing::AssertionFailure() << "no effect pool";
    m_world = std::make_unique<OceanWorld>();
    if (FAILED(m_world->OnCreateDevice(m_device, m_pool)))
        return ::testing::AssertionFailure() << "the world takes no device";
    DeviceEventHub& hub = DeviceEventHub::Instance();
    m_world->OnResetDevice(m_device, &hub.BackBufferDesc());
    // SetLight reads m_global, so the global effect must be loaded before it.
    m_global = std::make_unique<EffectRef>("GlobalParameter.fx");
    SetLight();
    return ::testing::AssertionSuccess();
}

void PassWorld::SetLight()
{
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE {1.0f, 1.0f, 1.0f, 1.0f};
    light.Ambient = D3DCOLORVALUE {0.1f, 0.1f, 0.1f, 0.1f};
    light.Direction = D3DVECTOR {0.0f, -1.0f, 0.0f};
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    // The shader constants mirror the fixed-function light: g_vLightDir1 points towards the light,
    // opposite to light.Direction, and the fog colour is kPassWater's red, green and blue bytes
    // scaled into 0..1.
    if (ID3DXEffect* global = m_global->Effect()) {
        const float towardsLight[3] = {0.0f, 1.0f, 0.0f};
        const float ambient[4] = {0.1f, 0.1f, 0.1f, 0.1f};
        const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float water[3] = {0x19 / 255.0f, 0x39 / 255.0f, 0xA0 / 255.0f};
        // The sum of the three water bytes is 0x19 + 0x39 + 0xA0 = 242, scaled by a fixed factor.
        const float intensity = (0x19 + 0x39 + 0xA0) * 0.0009150327f;
        global->SetValue("g_vLightDir1", towardsLight, sizeof towardsLight);
        global->SetValue("g_cAmbientColor1", ambient, sizeof ambient);
        global->SetValue("g_cDiffuseColor1", diffuse, sizeof diffuse);
        global->SetValue("g_vFogColor", water, sizeof water);
        global->SetValue("g_fLightIntensity", &intensity, sizeof intensity);
    }
}

void PassWorld::Close()
{
    // The world and global effect go first because they hold device and pool resources; the hub
    // then announces loss and destruction while the device still exists.
    m_world.reset();
    m_global.reset();
    if (m_device) {
        DeviceEventHub::Instance().DeviceLost();
        DeviceEventHub::Instance().DeviceDestroyed();
    }
    if (m_pool) {
        // A count above zero means something still holds the object after the test.
        EXPECT_EQ(m_pool->Release(), 0u);
        m_pool = nullptr;
    }
    if (m_device) {
        EXPECT_EQ(m_device->Release(), 0u);
        m_device = nullptr;
    }
    if (m_d3d) {
        EXPECT_EQ(m_d3d->Release(), 0u);
        m_d3d = nullptr;
    }
}

StrongHandle<Fish> PassWorld::AddFish(const char* path)
{
    // A null handle, when the world cannot create the fish, is returned untouched.
    StrongHandle<Fish> fish = m_world->CreateFish(path, m_device);
    if (fish) {
        fish->SetHeld(true);
        fish->SetMatrix(Matrix4());
    }
    return fish;
}

SceneCamera PassWorld::Frame(const Fish& fish, float widen) const
{
    const BoundingBox bounds = *fish.GetBounds();
    const Vector3 centre = bounds.Centre();
    const Vector3 size = bounds.max - bounds.min;
    const float aspect = float(m_width) / m_height;
    // For a 2 x 1 x 4 box at aspect 1 and widen 1: reach = max(4, 1) = 4, and distance = 4 / (1.5
    // * tan(pi/8) = 0.621) + 2 * 0.5 = 6.44 + 1 = 7.44 along -x from the centre. A larger widen
    // moves the camera back.
    const float reach = std::max(size.z, size.y * aspect) * widen;
    const float distance = reach / (0.75f * 2.0f * std::tan(3.14159265f / 8) * aspect) + size.x * 0.5f;
    SceneCamera camera;
    camera.SetAspect(aspect);
    camera.SetNearPlane(0.5f);
    // A little from above and in front, as the fish are usually seen.
    camera.LookAt(Vector3(centre.x - distance, centre.y + distance * 0.15f, centre.z - distance * 0.12f),
        centre, Vector3(0, 1, 0));
    return camera;
}

void PassWorld::DrawFrame(SceneCamera camera)
{
    BeginFrame(camera);
    // A nonzero result fails the test, but EndFrame still ends the scene.
    EXPECT_EQ(m_world->Render(m_device, camera), 0);
    EndFrame();
}

void PassWorld::UseCamera(SceneCamera& camera)
{
    if (ID3DXEffect* global = m_global->Effect()) {
        // View times projection in that order, as Direct3D's row-vector matrices compose.
        const Matrix4 viewProjection = camera.GetView() * camera.GetProjection();
        global->SetMatrix("g_mViewProj", &viewProjection);
        global->SetMatrix("g_mViewInvert", &camera.GetPlacement());
    }
    // The device's fixed-function transforms get the same camera as the shaders.
    m_device->SetTransform(D3DTS_VIEW, &camera.GetView());
    m_device->SetTransform(D3DTS_PROJECTION, &camera.GetProjection());
}

void PassWorld::BeginFrame(SceneCamera& camera)
{
    UseCamera(camera);
    // The depth is cleared to 1.0; the gradient drawn next covers the whole target.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kPassWater, 1.0f, 0);
    m_device->BeginScene();
    // The water darkens with depth: the fish are seen over a gradient, not a flat colour.
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    // Screen vertices are shifted half a pixel to meet Direct3D 9's pixel-centre rule; the top
    // corners share one colour and the bottom corners another, so the strip shades downwards.
    const ScreenVertex water[4] = {{-0.5f, -0.5f, 1.0f, 1.0f, 0xFF2A56B8, 0, 0},
        {w - 0.5f, -0.5f, 1.0f, 1.0f, 0xFF2A56B8, 1, 0}, {-0.5f, h - 0.5f, 1.0f, 1.0f, 0xFF0C1E5C, 0, 1},
        {w - 0.5f, h - 0.5f, 1.0f, 1.0f, 0xFF0C1E5C, 1, 1}};
    // With depth off the backdrop writes no depth that could hide the fish, and it is neither lit
    // nor blended.
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_device->SetTexture(0, nullptr);
    m_device->SetFVF(kScreenFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, water, sizeof(ScreenVertex));
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

HRESULT PassWorld::Recover()
{
    m_world->OnLostDevice();
    HRESULT state = D3DERR_DEVICELOST;
    // Polls at most 100 times while the device reports lost; any result other than not-reset,
    // D3D_OK included, is returned without a Reset.
    for (int poll = 0; poll < 100 && state == D3DERR_DEVICELOST; ++poll)
        state = m_device->TestCooperativeLevel();
    if (state != D3DERR_DEVICENOTRESET)
        return state;
    const HRESULT reset = m_device->Reset(&m_params);
    if (FAILED(reset))
        return reset;
    IDirect3DSurface9* backBuffer = nullptr;
    D3DSURFACE_DESC desc = {};
    // If the back buffer cannot be read, the world hears the reset with a zeroed description.
    if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        backBuffer->GetDesc(&desc);
        backBuffer->Release();
    }
    m_world->OnResetDevice(m_device, &desc);
    // Reset returns device states to their defaults, so the light is set again.
    SetLight();
    return reset;
}

void PassWorld::SetSceneTime(double seconds)
{
    SceneClock& clock = SceneClock::Instance();
    const double now = clock.GetTime();
    // Time only moves forward: from now = 1.0 to seconds = 2.5 the clock advances by 1.5 * 1e9,
    // and Tick(0.0) lets the scene clock take up the new time.
    if (seconds > now)
        platform::AdvanceClock(static_cast<uint64_t>((seconds - now) * 1e9));
    clock.Tick(0.0);
}

ContactSheet::ContactSheet(UINT width, UINT height, size_t columns, size_t rows)
    : m_width(width), m_height(height)
{
    m_sheet.width = static_cast<UINT>(width * columns);
    m_sheet.height = static_cast<UINT>(height * rows);
    // Every tile starts opaque black until a picture is placed in it.
    m_sheet.pixels.assign(static_cast<size_t>(m_sheet.width) * m_sheet.height, 0xFF000000u);
}

void ContactSheet::Place(size_t column, size_t row, const Picture& picture)
{
    // A picture of another size is ignored, leaving its tile black.
    if (picture.width != m_width || picture.height != m_height)
        return;
    // With 64 x 48 tiles in 3 columns the sheet is 192 wide, so pixel (0, 0) of tile (1, 2) lands
    // at (2 * 48) * 192 + 64 = 18496; alpha is forced opaque.
    for (UINT y = 0; y < m_height; ++y) {
        for (UINT x = 0; x < m_width; ++x)
            m_sheet.pixels[(row * m_height + y) * m_sheet.width + column * m_width + x]
                = picture.At(x, y) | 0xFF000000u;
    }
}

void ContactSheet::Write(const std::string& name) const
{
    SavePicture(m_sheet, name);
}

void SavePicture(const Picture& picture, const std::string& name)
{
    // The reference check runs whether or not there is an output folder.
    ExpectLikeReference(name, picture);
    const std::string folder = RenderOutputFolder();
    if (folder.empty() || picture.pixels.empty())
        return;
    // Alpha is forced to 0xFF so the PNG shows the colours whatever alpha the render target held.
    std::vector<uint32_t> opaque = picture.pixels;
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    WritePng(folder + "/" + name, static_cast<int>(picture.width), static_cast<int>(picture.height), opaque);
}

} // namespace tmtest
