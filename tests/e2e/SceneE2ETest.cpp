// The screensaver's switch /s on the shared Xvfb display, with a private home: its window shows the
// aquarium (a picture of many colours, not the loading message, one flat colour or the bare
// display), the picture moves on over time, and Esc ends the program with 0. The two screenshots
// are kept as xwd files in the build's render-out folder for people to look at.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {

class SceneRun : public ::testing::Test {
protected:
    static unsigned long WaitForWindow(int milliseconds)
    {
        std::vector<unsigned long> found;
        WaitFor(
            [&] {
                found = WindowsTitled("Brinewave Tidemere");
                return !found.empty();
            },
            milliseconds);
        return found.empty() ? 0 : found[0];
    }

    static void Keep(const std::string& xwd, const std::string& name)
    {
        const char* build = std::getenv("TM_BUILD_DIR");
        if (build)
            WriteFile(std::string(build) + "/render-out/" + name + ".xwd", xwd);
    }

    Desktop m_desktop;
};

TEST_F(SceneRun, TheSaverSwitchShowsTheMovingAquariumAndEscEndsItWith0)
{
    const pid_t saver = m_desktop.Start("Tidemere", {"/s"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(60000);
    ASSERT_NE(window, 0u) << "no window titled \"Brinewave Tidemere\"";

    ScreenPicture first;
    std::string firstFile;
    ASSERT_TRUE(
        WaitFor([&] { return CaptureWindow(window, &first, &firstFile) && ShowsTheScene(first); }, 90000))
        << "the window never showed the aquarium";
    Keep(firstFile, "e2e-scene-first");

    // The camera tours, the caustics and the waves run: a while later the picture differs.
    ScreenPicture later;
    std::string laterFile;
    const bool moved = WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return CaptureWindow(window, &later, &laterFile) && ShowsTheScene(later)
                && MeanDifference(first, later) > 1.0;
        },
        60000);
    Keep(laterFile, "e2e-scene-later");
    EXPECT_TRUE(moved) << "mean difference " << MeanDifference(first, later);

    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

} // namespace
} // namespace tmtest
