#pragma once
// A device on the null renderer with the install folder as the current folder (its effect files
// and scenery packs), set up as the world does it: effect and texture caches heard by the device
// event hub, the effect pool, the shader folder and levels. Device events go through the program's
// hub as the scene sends them.

#include "aquarium/OceanWorld.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "engine/render/EffectManager.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <d3dx9.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tmtest {

class SceneryDeviceTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        const char* build = std::getenv("TM_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(build) / "install");
        EffectManager& manager = EffectManager::Instance();
        manager.shaderFolder = ".\\Shader\\";
        manager.EffectLevel = 2;
        manager.vertexShaderLevel = 2;
        OceanWorld::RegisterCaches();
        ASSERT_EQ(D3DXCreateEffectPool(&m_pool), D3D_OK);
        EffectCache::Instance().SetPool(m_pool);
    }
    void TearDown() override
    {
        DestroyDevice();
        EffectManager::Instance().EffectLevel = 2;
        EffectManager::Instance().vertexShaderLevel = 2;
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

    // Whether the scenery (sand ground, water surface) draws two frames, a step apart, through one
    // and the same vertex declaration.
    template <class Scenery>
    ::testing::AssertionResult OneDeclarationForTwoFrames(Scenery& scenery, SceneTime& time)
    {
        IDirect3DVertexDeclaration9* declarations[2] = {};
        if (FAILED(m_device->BeginScene()))
            return ::testing::AssertionFailure() << "no scene";
        HRESULT drawn = S_OK;
        for (IDirect3DVertexDeclaration9*& declaration : declarations) {
            time.Step(1.0 / 30);
            if (FAILED(scenery.Render(m_device)))
                drawn = E_FAIL;
            m_device->GetVertexDeclaration(&declaration);
        }
        m_device->EndScene();
        for (IDirect3DVertexDeclaration9* declaration : declarations) {
            if (declaration)
                declaration->Release();
        }
        if (FAILED(drawn))
            return ::testing::AssertionFailure() << "a frame was not drawn";
        if (!declarations[0] || declarations[0] != declarations[1])
            return ::testing::AssertionFailure()
                << "declarations " << declarations[0] << " and " << declarations[1];
        return ::testing::AssertionSuccess();
    }

    ID3DXEffectPool* m_pool = nullptr;
    std::filesystem::path m_oldFolder;
    bool m_deviceUp = false;
};

} // namespace tmtest
