/*
 * Fixture steps shared by the level-parameterised scene tests. SetUp moves into
 * $TM_BUILD_DIR/install, sets or clears TM_SHADER_PROFILE from the case, switches to the manual
 * clock, starts the scene clock at 30 and sets both effect levels to 2. TearDown undoes each of
 * these. Save names pictures by prefix, level and view.
 */
#include "tests/render/scene/SceneLevelTest.h"

#include "engine/io/SceneClock.h"
#include "engine/render/EffectManager.h"
#include "platform/win32/ClockControl.h"
#include "tests/render/support/PngFile.h"
#include "tests/render/support/ReferencePicture.h"

#include <cstdlib>
#include <vector>

namespace tmtest {

void PrintTo(const LevelCase& c, std::ostream* out)
{
    *out << "level " << c.level;
}

std::string LevelName(const ::testing::TestParamInfo<LevelCase>& info)
{
    return "Level" + std::to_string(info.param.level);
}

void SceneLevelTest::SetUp()
{
    const char* build = std::getenv("TM_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    m_oldFolder = std::filesystem::current_path();
    // Relative effect and scenery paths resolve against this folder, so the move comes before
    // anything loads.
    std::filesystem::current_path(std::filesystem::path(build) / "install");
    if (GetParam().profile)
        setenv("TM_SHADER_PROFILE", GetParam().profile, 1);
    else
        unsetenv("TM_SHADER_PROFILE");
    // From here on, frames advance only when a test advances the clock.
    platform::UseManualClock(1000000000ull);
    SceneClock::Instance().Start(30);
    EffectManager::Instance().EffectLevel = 2;
    EffectManager::Instance().vertexShaderLevel = 2;
}

void SceneLevelTest::TearDown()
{
    unsetenv("TM_SHADER_PROFILE");
    EffectManager::Instance().EffectLevel = 2;
    EffectManager::Instance().vertexShaderLevel = 2;
    platform::UseRealClock();
    // The folder is empty only when SetUp stopped at the TM_BUILD_DIR assertion before recording
    // the old folder.
    if (!m_oldFolder.empty())
        std::filesystem::current_path(m_oldFolder);
}

void SceneLevelTest::Save(const Picture& picture, const std::string& prefix, const std::string& view)
{
    // For example, prefix "scene-level", level 1 and view "floor" give "scene-level1-floor".
    const std::string name = prefix + std::to_string(GetParam().level) + "-" + view;
    ExpectLikeReference(name + ".png", picture);
    const std::string folder = RenderOutputFolder();
    if (folder.empty())
        return;
    // This copy has alpha forced to 255 so the written PNG is opaque, while the reference check
    // above uses the picture as drawn.
    std::vector<uint32_t> opaque = picture.pixels;
    for (uint32_t& pixel : opaque)
        pixel |= 0xFF000000u;
    EXPECT_TRUE(WritePng(folder + "/" + name + ".png", static_cast<int>(picture.width),
        static_cast<int>(picture.height), opaque));
}

} // namespace tmtest
