#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Test programs set the variables the build gives them, and run with a private home.
TEST(TestEnvironment, BuildVariablesAndPrivateHome)
{
    const char* video = std::getenv("SDL_VIDEODRIVER");
    ASSERT_NE(video, nullptr);
    EXPECT_STREQ(video, "offscreen");
    ASSERT_NE(std::getenv("TM_SOURCE_DIR"), nullptr);
    ASSERT_NE(std::getenv("TM_BUILD_DIR"), nullptr);
    const std::string home = std::getenv("HOME");
    EXPECT_NE(home.find("tm-"), std::string::npos);
}
