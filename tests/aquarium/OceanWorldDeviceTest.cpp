// The world on a device: the effect levels from the device's shader profiles, the order in which
// device events reach the hub and the fish, and the light on the global effect.

#include "aquarium/OceanWorld.h"

#include "aquarium/Fish.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "engine/render/EffectManager.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Writes the device events it hears into the current log (none between tests).
class EventRecorder : public DeviceResource {
public:
    explicit EventRecorder(const char* name) : m_name(name) { }
    static std::vector<std::string>*& Log()
    {
        static std::vector<std::string>* log = nullptr;
        return log;
    }
    HRESULT DeviceCreated(IDirect3DDevice9*) override { return Note("created"); }
    HRESULT DeviceDestroyed() override { return Note("destroyed"); }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return Note("reset"); }
    HRESULT DeviceLost() override { return Note("lost"); }

private:
    HRESULT Note(const char* event)
    {
        if (Log())
            Log()->push_back(m_name + " " + event);
        return S_OK;
    }
    std::string m_name;
};

// One recorder on the hub for the whole program: the hub keeps what registers with it.
void RegisterHubRecorder()
{
    static EventRecorder recorder("hub");
    static const bool registered = (DeviceEventHub::Instance().Register(&recorder), true);
    (void)registered;
}

// An install folder with the global effect at every level as the current folder, and an effect
// pool for the world's device creation.
class OceanWorldDeviceTest : public tmtest::NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        const char* source = std::getenv("TM_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::string text;
        ASSERT_TRUE(tmtest::ReadFile(std::string(source) + "/data/shader/GlobalParameter.fxo", &text));
        for (const char* name : {"GlobalParameter.fxo", "GlobalParameter_1.fxo", "GlobalParameter_0.fxo"})
            ASSERT_TRUE(tmtest::WriteFile(m_install.file(std::string("Shader/") + name), text));
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_install.path());
        ASSERT_EQ(D3DXCreateEffectPool(&m_pool), D3D_OK);
        m_world = std::make_unique<OceanWorld>();
    }
    void TearDown() override
    {
        // As the shell ends a device: lost (what a reset made goes), then destroyed.
        if (m_world && m_world->Device()) {
            m_world->OnLostDevice();
            m_world->OnDestroyDevice();
        }
        m_world.reset();
        EventRecorder::Log() = nullptr;
        unsetenv("TM_SHADER_PROFILE");
        EffectManager::Instance().EffectLevel = 2;
        EffectManager::Instance().vertexShaderLevel = 2;
        if (m_pool) {
            EXPECT_EQ(m_pool->Release(), 0u);
        }
        std::filesystem::current_path(m_oldFolder);
        NullDeviceTest::TearDown();
    }
    D3DSURFACE_DESC BackBuffer()
    {
        D3DSURFACE_DESC desc = {};
        desc.Width = 64;
        desc.Height = 64;
        desc.Format = D3DFMT_X8R8G8B8;
        return desc;
    }

    tmtest::TempDir m_install;
    std::filesystem::path m_oldFolder;
    ID3DXEffectPool* m_pool = nullptr;
    std::unique_ptr<OceanWorld> m_world;
};

TEST_F(OceanWorldDeviceTest, CreationLowersTheEffectLevelsToTheShaderProfiles)
{
    const struct {
        const char* profiles; // TM_SHADER_PROFILE; nullptr: the device's own (shader model 3)
        int effectLevel;
        int vertexLevel;
    } cases[]
        = {{nullptr, 2, 2}, {"ps_1_4", 1, 2}, {"ps_1_0", 0, 2}, {"none", 0, 0}, {"ps_2_0,vs_1_1", 2, 1}};
    EffectManager& manager = EffectManager::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profiles ? c.profiles : "(device)");
        if (c.profiles)
            setenv("TM_SHADER_PROFILE", c.profiles, 1);
        else
            unsetenv("TM_SHADER_PROFILE");
        manager.EffectLevel = 2;
        manager.vertexShaderLevel = 2;
        EXPECT_EQ(m_world->OnCreateDevice(m_device, m_pool), D3D_OK);
        EXPECT_EQ(manager.EffectLevel, c.effectLevel);
        EXPECT_EQ(manager.vertexShaderLevel, c.vertexLevel);
        EXPECT_EQ(EffectCache::Instance().Pool(), m_pool);
        EXPECT_EQ(m_world->Device(), m_device);
        EXPECT_EQ(manager.shaderFolder, ".\\Shader\\");
        m_world->OnDestroyDevice();
        EXPECT_EQ(m_world->Device(), nullptr);
    }
}

TEST_F(OceanWorldDeviceTest, DeviceEventsReachTheHubThenEachFishInListOrder)
{
    RegisterHubRecorder();
    std::vector<std::string> log;
    EventRecorder::Log() = &log;
    EventRecorder first("first"), second("second");
    m_world->OnCreateDevice(m_device, m_pool);
    for (EventRecorder* mesh : {&first, &second}) {
        StrongHandle<Fish> fish(new Fish);
        fish->SetModelStandIn(BoundingBox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), mesh);
        m_world->AddFish(fish);
    }
    const D3DSURFACE_DESC desc = BackBuffer();
    EXPECT_EQ(m_world->OnResetDevice(m_device, &desc), 0);
    EXPECT_EQ(m_world->OnLostDevice(), 0);
    EXPECT_EQ(m_world->OnDestroyDevice(), 0);
    EXPECT_EQ(log,
        (std::vector<std::string> {"hub created", "hub reset", "first reset", "second reset", "hub lost",
            "first lost", "second lost", "hub destroyed"}));
    // Destruction of the device empties the world.
    EXPECT_TRUE(m_world->Fishes().empty());
    EXPECT_EQ(m_world->Device(), nullptr);
}

TEST_F(OceanWorldDeviceTest, TheLightGoesToTheGlobalEffect)
{
    // Without a device there is no effect to set.
    m_world->SetLightDirection(Vector3(1, 2, 3));
    m_world->SetAmbientColour(0xFFFFFFFF);

    ASSERT_EQ(m_world->OnCreateDevice(m_device, m_pool), D3D_OK);
    const D3DSURFACE_DESC desc = BackBuffer();
    m_world->OnResetDevice(m_device, &desc);
    ID3DXEffect* effect = EffectRef("GlobalParameter.fx").Effect();
    ASSERT_NE(effect, nullptr);
    const auto read = [effect](const char* name) {
        D3DXVECTOR4 v(-9, -9, -9, -9);
        EXPECT_EQ(effect->GetVectorArray(name, &v, 1), D3D_OK);
        return v;
    };
    const auto expectVector = [](const D3DXVECTOR4& v, float x, float y, float z, float w) {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_FLOAT_EQ(v.z, z);
        EXPECT_FLOAT_EQ(v.w, w);
    };

    // The effect wants the direction towards the light.
    m_world->SetLightDirection(Vector3(0.25f, -1, 0.5f));
    const D3DXVECTOR4 direction = read("g_vLightDir1");
    EXPECT_FLOAT_EQ(direction.x, -0.25f);
    EXPECT_FLOAT_EQ(direction.y, 1);
    EXPECT_FLOAT_EQ(direction.z, -0.5f);

    // 0xAARRGGBB becomes (red, green, blue, alpha) / 255.
    m_world->SetAmbientColour(0x80FF4000);
    m_world->SetDiffuseColour(0x0000FF33);
    expectVector(read("g_cAmbientColor1"), 1, 64 / 255.0f, 0, 128 / 255.0f);
    expectVector(read("g_cDiffuseColor1"), 0, 1, 51 / 255.0f, 0);
}

} // namespace
