#pragma once
// An install folder of the test's own making: the shipped effects and scenery (linked from the
// build's install folder) with a fish folder of small fixture species, entered as the current
// folder, on a null device with a world and a camera as the scene sets them up.

#include "aquarium/OceanWorld.h"
#include "aquarium/UserCamera.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/engine/render/EffectDeviceTest.h"
#include "tests/fishmodel/AttributeText.h"
#include "tests/fishmodel/SpineScene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tmtest {

class FishFolderTest : public EffectDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        const char* build = std::getenv("TM_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        const std::filesystem::path install = std::filesystem::path(build) / "install";
        std::filesystem::create_directory_symlink(install / "Shader", m_folder.file("Shader"));
        std::filesystem::create_directory_symlink(install / "media", m_folder.file("media"));
        std::filesystem::create_directories(m_folder.file("fish"));
        SetUpIn(m_folder.path());
        m_time = std::make_unique<SceneTime>();
    }
    void TearDown() override
    {
        if (m_world) {
            m_world->OnLostDevice();
            m_world->OnDestroyDevice();
        }
        m_world.reset();
        m_time.reset();
        EffectDeviceTest::TearDown();
    }

    // A species package "fish/<stem>.kmf": a small spine fish (length 4) with the attribute block.
    void AddSpecies(const std::string& stem, const RawBlock& block = RawBlock(), int frames = 5)
    {
        SpineScene scene;
        scene.chain.clear();
        for (int i = 1; i <= frames; ++i)
            scene.chain.push_back((i < 10 ? "S0" : "S") + std::to_string(i));
        scene.texture = stem + "-d.tga";
        ASSERT_TRUE(WriteModelPack(m_folder, "fish/" + stem, stem,
            {{stem + ".x", scene.File()}, {stem + ".att", AttFile(block.Whole())}}));
    }
    void AddFile(const std::string& name, const std::string& bytes = "not a pack")
    {
        ASSERT_TRUE(WriteFile(m_folder.file(name), bytes));
    }

    // The world on the device as the scene makes it (creation, first reset) and the camera 300
    // below the surface looking along +z, its view volume up to date.
    void MakeWorld()
    {
        m_world = std::make_unique<OceanWorld>();
        m_world->OnCreateDevice(m_device, m_pool);
        D3DSURFACE_DESC desc = {};
        desc.Width = 64;
        desc.Height = 64;
        m_world->OnResetDevice(m_device, &desc);
        m_camera.SetFarPlane(2000.0f);
        PlaceCamera(Vector3(0, -300, 0), Vector3(0, 0, 1));
    }
    void PlaceCamera(const Vector3& position, const Vector3& forward)
    {
        Matrix4 placement;
        placement.SetOrientation(forward, Vector3(0, 1, 0), true);
        placement.SetRow(3, position);
        m_camera.SetPlacement(placement);
        m_camera.GetFrustum(true);
    }

    TempDir m_folder;
    std::unique_ptr<SceneTime> m_time;
    std::unique_ptr<OceanWorld> m_world;
    UserCamera m_camera;
};

} // namespace tmtest
