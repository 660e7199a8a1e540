#include "tests/render/support/InstallDeviceTest.h"

#include "aquarium/OceanWorld.h"
#include "engine/math/Matrix4.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "engine/render/EffectManager.h"
#include "tests/render/support/PngFile.h"
#include "tests/render/support/ReferencePicture.h"
#include "tests/support/OffscreenDevice.h"

#include <cstdlib>

namespace tmtest {

void InstallDeviceTest::SetUp()
{
    const char* build = std::getenv("TM_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    m_oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(build) / "install");
    EffectManager& manager = EffectManager::Instance();
    manager.shaderFolder = ".\\Shader\\";
    manager.EffectLevel = 2;
    manager.vertexShaderLevel = 2;
    OceanWorld::RegisterCaches();

    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_d3d, nullptr);
    m_params = OffscreenParameters(m_width, m_height, D3DFMT_A8R8G8B8);
    ASSERT_EQ(CreateOffscreenDevice(m_d3d, &m_params, &m_device), D3D_OK);
    ASSERT_EQ(D3DXCreateEffectPool(&m_pool), D3D_OK);
    EffectCache::Instance().SetPool(m_pool);
    m_global = std::make_unique<EffectRef>("GlobalParameter.fx");
    DeviceEventHub& hub = DeviceEventHub::Instance();
    hub.DeviceCreated(m_device);
    hub.DeviceReset(m_device, &hub.BackBufferDesc());
    // This flag is set only after both hub events were sent, so TearDown announces loss and
    // destruction only for a device the hub was told about.
    m_deviceUp = true;
}

void InstallDeviceTest::TearDown()
{
    if (m_deviceUp) {
        DeviceEventHub::Instance().DeviceLost();
        DeviceEventHub::Instance().DeviceDestroyed();
    }
    // The global effect is let go before the releases below, because each of them expects its
    // count to reach zero.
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
    if (!m_oldFolder.empty())
        std::filesystem::current_path(m_oldFolder);
}

void InstallDeviceTest::SetCamera(
    const D3DXMATRIX& view, const D3DXMATRIX& projection, const float towardsLight[3])
{
    Matrix4 viewProj = Matrix4(view) * Matrix4(projection);
    Matrix4 viewInvert;
    // The inverse of the view is the camera's placement in the world.
    Matrix4(view).GetInverse(viewInvert);
    ID3DXEffect* global = m_global->Effect();
    global->SetMatrix("g_mViewProj", &viewProj);
    global->SetMatrix("g_mViewInvert", &viewInvert);
    // Three floats pointing towards the light, for example {0, 1, 0} for a light straight above.
    global->SetValue("g_vLightDir1", towardsLight, 3 * sizeof(float));
}

void InstallDeviceTest::Save(const Picture& picture, const std::string& name)
{
    ExpectLikeReference(name + ".png", picture);
    const std::string folder = RenderOutputFolder();
    if (folder.empty())
        return;
    // The picture is written as drawn, alpha included, unlike the scene tests' Save, which forces
    // it opaque.
    EXPECT_TRUE(WritePng(folder + "/" + name + ".png", static_cast<int>(picture.width),
        static_cast<int>(picture.height), picture.pixels));
}

} // namespace tmtest
