#pragma once
// Scenery drawn at each shader level from the install folder's effect files and packs: the test
// runs in the install folder, on the manual clock with the scene clock at 30 frames a second, with
// the shader profile of its level; everything is put back afterwards.

#include "tests/render/d3d9/D3d9RenderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace tmtest {

struct LevelCase {
    int level;
    const char* profile; // TM_SHADER_PROFILE, or null for the device's own
};

void PrintTo(const LevelCase& c, std::ostream* out);
// "Level2", "Level1", "Level0".
std::string LevelName(const ::testing::TestParamInfo<LevelCase>& info);
// Level 2 on the device's own profile, 1 on ps_1_4, 0 without shaders.
inline auto EveryLevel()
{
    return ::testing::Values(LevelCase {2, nullptr}, LevelCase {1, "ps_1_4"}, LevelCase {0, "none"});
}

class SceneLevelTest : public ::testing::TestWithParam<LevelCase> {
protected:
    // The install folder, the level's profile, the clocks, effect levels 2 until the device says.
    void SetUp() override;
    void TearDown() override;

    // Saves the picture as <prefix><level>-<view>.png in the render output folder, opaque as the
    // screen shows it (the clear colour's alpha is 0).
    void Save(const Picture& picture, const std::string& prefix, const std::string& view);

private:
    std::filesystem::path m_oldFolder;
};

} // namespace tmtest
