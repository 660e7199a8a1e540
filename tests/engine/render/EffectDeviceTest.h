#pragma once
// A device on the null renderer whose events go through the program's hub, with the world's set-up
// of the effect manager (effects from .\Shader\, levels 2 until the device says otherwise) and an
// effect pool, in a current folder of the test's choosing that is left again afterwards.

#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectManager.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <cstdlib>
#include <filesystem>

namespace tmtest {

class EffectDeviceTest : public NullDeviceTest {
protected:
    // For the derived SetUp, after NullDeviceTest::SetUp: enters folder, sets the manager up and
    // makes the pool.
    void SetUpIn(const std::filesystem::path& folder)
    {
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        EffectManager& manager = EffectManager::Instance();
        manager.shaderFolder = ".\\Shader\\";
        manager.EffectLevel = 2;
        manager.vertexShaderLevel = 2;
        ASSERT_EQ(D3DXCreateEffectPool(&m_pool), D3D_OK);
    }
    void TearDown() override
    {
        DestroyDevice();
        unsetenv("TM_SHADER_PROFILE");
        EffectManager::Instance().EffectLevel = 2;
        EffectManager::Instance().vertexShaderLevel = 2;
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
        if (m_pool) {
            EXPECT_EQ(m_pool->Release(), 0u);
        }
        NullDeviceTest::TearDown();
    }

    // The world's share of the device hooks: the hub hears creation and the first reset.
    void CreateDevice()
    {
        DeviceEventHub& hub = DeviceEventHub::Instance();
        hub.DeviceCreated(m_device);
        hub.DeviceReset(m_device, &hub.BackBufferDesc());
        m_deviceUp = true;
    }
    void LoseDevice() { DeviceEventHub::Instance().DeviceLost(); }
    void ResetDevice()
    {
        DeviceEventHub& hub = DeviceEventHub::Instance();
        hub.DeviceReset(m_device, &hub.BackBufferDesc());
    }
    void DestroyDevice()
    {
        if (!m_deviceUp)
            return;
        DeviceEventHub::Instance().DeviceLost();
        DeviceEventHub::Instance().DeviceDestroyed();
        m_deviceUp = false;
    }

    ID3DXEffectPool* m_pool = nullptr;
    bool m_deviceUp = false;

private:
    std::filesystem::path m_oldFolder;
};

} // namespace tmtest
