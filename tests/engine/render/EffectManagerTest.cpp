// Effects as the engine shares them: file names by shader level and folder, one handle and one
// effect per name in any letter case, references made before and after the device, the levels
// from the shader profiles, and the messages of a missing or broken file.

#include "engine/render/EffectManager.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectCache.h"
#include "engine/render/EffectRef.h"
#include "tests/engine/render/EffectDeviceTest.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tmtest {
namespace {

const char* kEffectText = "float f = 1.0;\ntechnique T { pass { ZEnable = false; } }\n";

// An install folder as the current folder, the world's set-up of the effect manager, the cache's
// pool and registration, and a device whose events go through the program's hub.
class EffectManagerTest : public EffectDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        SetUpIn(m_install.path());
        static const bool registered = (DeviceEventHub::Instance().Register(&EffectCache::Instance()), true);
        (void)registered;
    }
    // What the world does on the shell's device hooks.
    void CreateDevice()
    {
        EffectCache::Instance().SetPool(m_pool);
        EffectDeviceTest::CreateDevice();
    }
    void Place(const std::string& relative, const char* text = kEffectText)
    {
        ASSERT_TRUE(WriteFile(m_install.file(relative), text));
    }

    TempDir m_install;
};

struct Resolution {
    int level;
    std::vector<std::string> files; // in the install folder
    const char* name;
    const char* expected;
};
// The case as its test's name shows it.
void PrintTo(const Resolution& c, std::ostream* os)
{
    // Backslashes are shown as slashes: the name stands in CTest's scripts.
    *os << "level " << c.level << " ";
    for (const char* ch = c.name; *ch; ++ch)
        *os << (*ch == '\\' ? '/' : *ch);
    *os << " among";
    for (const std::string& file : c.files)
        *os << " " << file;
}

class EffectResolution : public EffectManagerTest, public ::testing::WithParamInterface<Resolution> { };

TEST_P(EffectResolution, ChoosesTheLevelsFileInTheCurrentFolderThenInTheShaderFolder)
{
    const Resolution& c = GetParam();
    for (const std::string& file : c.files)
        Place(file);
    EffectManager::Instance().EffectLevel = c.level;
    EXPECT_EQ(EffectManager::Instance().ResolveFileName(c.name), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EffectResolution,
    ::testing::Values(Resolution {2, {"Lightmap.fxo", "Shader/Lightmap.fxo"}, "Lightmap.fx", "Lightmap.fxo"},
        Resolution {2, {"Shader/Lightmap.fxo"}, "Lightmap.fx", ".\\Shader\\Lightmap.fxo"},
        Resolution {2, {"Lightmap.fx", "Lightmap_1.fxo"}, "Lightmap.fx", ""}, // never the .fx itself
        Resolution {1, {"BasicHLSL1_1.fxo", "BasicHLSL1.fxo"}, "BasicHLSL1.fx", "BasicHLSL1_1.fxo"},
        Resolution {1, {"Shader/BasicHLSL1_1.fxo"}, "BasicHLSL1.fx", ".\\Shader\\BasicHLSL1_1.fxo"},
        Resolution {0, {"Shader/ShadowMap_0.fxo", "Shader/ShadowMap.fxo"}, "ShadowMap.fx",
            ".\\Shader\\ShadowMap_0.fxo"},
        Resolution {0, {"Shader/ShadowMap.fxo"}, "ShadowMap.fx", ""},
        // A folder in the name: kept in the current folder, dropped in the shader folder.
        Resolution {2, {"PostProcess/PP_ColorGBlurH.fxo"}, "PostProcess\\PP_ColorGBlurH.fx",
            "PostProcess\\PP_ColorGBlurH.fxo"},
        Resolution {2, {"Shader/PP_ColorGBlurH.fxo"}, "PostProcess\\PP_ColorGBlurH.fx",
            ".\\Shader\\PP_ColorGBlurH.fxo"},
        // Names in another letter case find the files.
        Resolution {
            2, {"Shader/GlobalParameter.fxo"}, "globalparameter.FX", ".\\Shader\\globalparameter.fxo"}));

TEST_F(EffectManagerTest, OneHandleAndOneEffectForANameInAnyLetterCase)
{
    Place("Shader/ShadowMap.fxo");
    CreateDevice();
    EffectRef first("ShadowMap.fx");
    EffectRef second("shadowMAP.fx");
    EXPECT_EQ(GetImpl(first), GetImpl(second));
    ASSERT_NE(first.Effect(), nullptr);
    EXPECT_EQ(first.Effect(), second.Effect());
    EXPECT_EQ(EffectCache::Instance().Find(".\\SHADER\\shadowmap.fxo"), first.Effect());
    // Loaded once: the handle's reference and the cache's.
    first.Effect()->AddRef();
    EXPECT_EQ(first.Effect()->Release(), 2u);

    // The manager hands out the cached effect with a reference of its own.
    ID3DXEffect* loaded = EffectManager::Instance().LoadWithCachePool(m_device, "SHADOWMAP.FX");
    EXPECT_EQ(loaded, first.Effect());
    EXPECT_EQ(loaded->Release(), 2u);
}

TEST_F(EffectManagerTest, AReferenceMadeBeforeTheDeviceGetsItsEffectAtCreationAndOneMadeAfterAtOnce)
{
    Place("Shader/SandGround.fxo");
    Place("Shader/Watersurface.fxo");
    EffectRef early("SandGround.fx");
    EXPECT_EQ(early.Effect(), nullptr);
    CreateDevice();
    EXPECT_NE(early.Effect(), nullptr);
    EffectRef late("Watersurface.fx");
    EXPECT_NE(late.Effect(), nullptr);
    // The effects use the cache's pool and keep their values across loss and reset.
    ASSERT_EQ(late.Effect()->SetFloat("f", 3.0f), D3D_OK);
    DeviceEventHub::Instance().DeviceLost();
    DeviceEventHub::Instance().DeviceReset(m_device, &DeviceEventHub::Instance().BackBufferDesc());
    float f = 0;
    late.Effect()->GetFloat("f", &f);
    EXPECT_EQ(f, 3.0f);

    // References outlive the device, holding handles without effects until the next creation.
    DestroyDevice();
    EXPECT_EQ(early.Effect(), nullptr);
    EXPECT_EQ(late.Effect(), nullptr);
    EXPECT_EQ(EffectCache::Instance().Find("Shader\\SandGround.fxo"), nullptr);
    CreateDevice();
    EXPECT_NE(early.Effect(), nullptr);
}

struct LevelCase {
    const char* profiles; // TM_SHADER_PROFILE, nullptr: unset
    int pixelVersion;
    int vertexVersion;
    int effectLevel;
    int vertexLevel;
};
void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << (c.profiles ? c.profiles : "no profile set");
}

class EffectLevels : public EffectManagerTest, public ::testing::WithParamInterface<LevelCase> { };

TEST_P(EffectLevels, FollowTheDevicesShaderProfilesAndAreNeverRaised)
{
    const LevelCase& c = GetParam();
    if (c.profiles)
        setenv("TM_SHADER_PROFILE", c.profiles, 1);
    const int pixel = PixelShaderVersion(m_device);
    const int vertex = VertexShaderVersion(m_device);
    EXPECT_EQ(pixel, c.pixelVersion);
    EXPECT_EQ(vertex, c.vertexVersion);
    EffectManager& manager = EffectManager::Instance();
    manager.ApplyShaderVersions(pixel, vertex);
    EXPECT_EQ(manager.EffectLevel, c.effectLevel);
    EXPECT_EQ(manager.vertexShaderLevel, c.vertexLevel);
    manager.ApplyShaderVersions(20, 20);
    EXPECT_EQ(manager.EffectLevel, c.effectLevel);
    EXPECT_EQ(manager.vertexShaderLevel, c.vertexLevel);
}

INSTANTIATE_TEST_SUITE_P(Table, EffectLevels,
    ::testing::Values(LevelCase {nullptr, 20, 20, 2, 2}, LevelCase {"ps_1_4,vs_2_0", 14, 20, 1, 2},
        LevelCase {"ps_1_1", 11, 20, 1, 2}, LevelCase {"ps_1_0", 0, 20, 0, 2},
        LevelCase {"vs_1_1", 20, 11, 2, 1}, LevelCase {"none", 0, 0, 0, 0}));

// A failed effect says why in one box: no file was found, or the file that exists did not load
// for the loader's reason (a parse error, a file that is no plain file); the handle's "Failed
// Effect" comes in the same box. The same failure met again is not shown in a box again.
TEST_F(EffectManagerTest, AFailedEffectSaysWhyInOneBoxOnce)
{
    Place("Shader/Broken.fxo", "technique {");
    ASSERT_EQ(mkfifo(m_install.file("Shader/Fifo.fxo").c_str(), 0644), 0);
    ::testing::internal::CaptureStderr();
    CreateDevice();
    EffectRef missing("Missing.fx");
    EffectRef broken("Broken.fx");
    EffectRef fifo("Fifo.fx");
    const std::string first = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing.Effect(), nullptr);
    EXPECT_EQ(broken.Effect(), nullptr);
    EXPECT_EQ(fifo.Effect(), nullptr);
    const std::vector<std::string> expected
        = {"kiv: Load Effect Error! Missing.fx not exist !\nFailed Effect\n",
            "kiv: Load Effect Error! .\\Shader\\Broken.fxo(1): error: ", "\nFailed Effect\n",
            "kiv: Load Effect Error! .\\Shader\\Fifo.fxo: cannot open the effect file\nFailed Effect\n"};
    size_t at = 0;
    for (const std::string& message : expected) {
        const size_t found = first.find(message, at);
        ASSERT_NE(found, std::string::npos) << message << " in:\n" << first;
        at = found + message.size();
    }
    EXPECT_EQ(first.find("Broken.fxo not exist"), std::string::npos) << first;
    // Nothing is retried until the next creation, which tries once more and says so on standard
    // error only.
    ::testing::internal::CaptureStderr();
    DeviceEventHub::Instance().DeviceLost();
    DeviceEventHub::Instance().DeviceReset(m_device, &DeviceEventHub::Instance().BackBufferDesc());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    DestroyDevice();
    ::testing::internal::CaptureStderr();
    CreateDevice();
    const std::string second = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(second.find("kiv: "), std::string::npos) << second;
    for (const std::string& message : {expected[0], expected[3]}) {
        const std::string again = "kiv (shown before): " + message.substr(5);
        const size_t found = second.find(again);
        ASSERT_NE(found, std::string::npos) << again << " in:\n" << second;
        EXPECT_EQ(second.find(again, found + 1), std::string::npos) << second;
    }
}

TEST_F(EffectManagerTest, TheCacheReplacesAnOlderEffectUnderTheSameName)
{
    EffectCache cache;
    ID3DXEffect* older = nullptr;
    ID3DXEffect* newer = nullptr;
    const size_t length = std::char_traits<char>::length(kEffectText);
    ASSERT_EQ(D3DXCreateEffect(m_device, kEffectText, length, nullptr, nullptr, 0, m_pool, &older, nullptr),
        D3D_OK);
    ASSERT_EQ(D3DXCreateEffect(m_device, kEffectText, length, nullptr, nullptr, 0, m_pool, &newer, nullptr),
        D3D_OK);
    cache.Insert("Shader\\Sand.fxo", older);
    cache.Insert("shader\\SAND.fxo", newer);
    EXPECT_EQ(cache.Find("SHADER\\sand.FXO"), newer);
    EXPECT_EQ(older->Release(), 0u);
    cache.SetPool(m_pool);
    EXPECT_EQ(cache.DeviceDestroyed(), S_OK);
    EXPECT_EQ(cache.Pool(), nullptr);
    EXPECT_EQ(cache.Find("Shader\\Sand.fxo"), nullptr);
    EXPECT_EQ(newer->Release(), 0u);
}

} // namespace
} // namespace tmtest
