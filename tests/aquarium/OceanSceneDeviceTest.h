#pragma once
// The scene director on a device on the null renderer, in the install folder (its effect files and
// scenery packs) on a stepped clock, at effect level 2. Everything the scene made on the device is
// gone again afterwards.

#include "aquarium/BubbleEmitter.h"
#include "aquarium/OceanScene.h"
#include "engine/render/EffectManager.h"
#include "platform/d3d9/D3d9TestHooks.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tmtest {

class OceanSceneDeviceTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        const char* build = std::getenv("TM_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(build) / "install");
        EffectManager::Instance().EffectLevel = 2;
        EffectManager::Instance().vertexShaderLevel = 2;
        m_time = std::make_unique<SceneTime>();
        // The bubble emitter lives as long as the process: bubbles an earlier scene of this process
        // let rise would draw in this one (and leave the fog off after them).
        BubbleEmitter::Instance().Clear();
        m_scene = std::make_unique<OceanScene>();
    }
    void TearDown() override
    {
        if (m_scene && m_scene->Device()) {
            m_scene->OnLostDevice();
            m_scene->OnDestroyDevice();
        }
        if (m_device) {
            EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
        }
        m_scene.reset();
        m_time.reset();
        unsetenv("TM_SHADER_PROFILE");
        EffectManager::Instance().EffectLevel = 2;
        EffectManager::Instance().vertexShaderLevel = 2;
        std::filesystem::current_path(m_oldFolder);
        NullDeviceTest::TearDown();
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<SceneTime> m_time;
    std::unique_ptr<OceanScene> m_scene;
};

} // namespace tmtest
