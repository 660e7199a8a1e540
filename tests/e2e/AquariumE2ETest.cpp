// The living aquarium on the shared Xvfb display, from the shipped install folder: the saver switch
// shows fish soon after the scene appears; in the test switch the F key drops food (the pellet
// package is read) and the tank goes on; and a run of ten minutes on a clock four times faster
// than real time goes once round the species cycle (seen in the rock packages it reads: stages
// 1-3, 4-6 and 7-9 have rocks of their own) with its memory steady. Screenshots are kept in the
// build's render-out folder as xwd files for people to look at.

#include "app/UserSetRecord.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {

constexpr double kClockRate = 4.0;

unsigned long WaitForWindow(int milliseconds)
{
    std::vector<unsigned long> found;
    WaitFor(
        [&] {
            found = WindowsTitled("Brinewave Tidemere");
            return found.size() == 1 && GeometryOf(found[0]).viewable;
        },
        milliseconds);
    return found.size() == 1 ? found[0] : 0;
}

void Keep(const std::string& xwd, const std::string& name)
{
    if (const char* build = std::getenv("TM_BUILD_DIR"))
        WriteFile(std::string(build) + "/render-out/" + name + ".xwd", xwd);
}

// Pixels of warm colours (red well above green): fish and pellets have them; the water, the sand
// under the water's light, the surface and the bubbles do not.
int WarmPixels(const ScreenPicture& picture)
{
    int warm = 0;
    for (uint32_t pixel : picture.pixels) {
        const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF);
        if (r > g + 25)
            ++warm;
    }
    return warm;
}

// Resident memory of a process in kilobytes, 0 when it cannot be read.
long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// The rock packages named in a trace of the files a program read, in order, as their numbers.
std::string RockStages(const std::string& trace)
{
    std::string rocks;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find("rock0");
        if (at != std::string::npos && at + 5 < line.size())
            rocks += line[at + 5];
    }
    return rocks;
}

TEST(Aquarium, TheSaverSwitchShowsFishSoonAfterTheSceneAppears)
{
    Desktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/s"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(20000);
    ASSERT_NE(window, 0u);
    ScreenPicture picture;
    std::string xwd;
    ASSERT_TRUE(
        WaitFor([&] { return CaptureWindow(window, &picture, &xwd) && ShowsTheScene(picture); }, 30000))
        << "the window never showed the aquarium";

    const bool fish = WaitFor(
        [&] { return CaptureWindow(window, &picture, &xwd) && WarmPixels(picture) >= 30; }, 10000, 250);
    Keep(xwd, "e2e-aquarium-fish");
    EXPECT_TRUE(fish) << WarmPixels(picture) << " warm pixels";
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 20000), 0);
}

TEST(Aquarium, TheFKeyDropsFoodInTheTestSwitch)
{
    Desktop desktop;
    const std::string trace = desktop.Home() + "/files.log";
    const pid_t saver = desktop.Start("Tidemere", {"/t"}, {"TM_FILE_TRACE=" + trace});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(20000);
    ASSERT_NE(window, 0u);
    ScreenPicture before;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &before) && ShowsTheScene(before); }, 30000));
    std::string read;
    ReadFile(trace, &read);
    EXPECT_EQ(read.find("media\\food.kmf"), std::string::npos) << "no food before it is asked for";

    Keys(window, "f");
    EXPECT_TRUE(WaitFor(
        [&] {
            ReadFile(trace, &read);
            return read.find("media\\food.kmf") != std::string::npos;
        },
        10000))
        << "the pellets' package was never read";

    // The tank goes on: a while later it still shows the scene, and something else.
    ScreenPicture after;
    std::string xwd;
    EXPECT_TRUE(WaitFor(
        [&] {
            return CaptureWindow(window, &after, &xwd) && ShowsTheScene(after)
                && MeanDifference(before, after) > 1.0;
        },
        20000));
    Keep(xwd, "e2e-aquarium-food");
    EXPECT_TRUE(Desktop::Running(saver));
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 20000), 0);
}

TEST(Aquarium, TenMinutesGoRoundTheSpeciesCycleWithMemorySteady)
{
    Desktop desktop;
    // Every species may come (the cycle runs), and a fish is followed for 10 s at a time.
    const std::string folder = desktop.Home() + "/Documents/Brinewave Tidemere";
    std::filesystem::create_directories(folder);
    UserSetRecord settings;
    settings.Reset();
    settings.catalogueOptions = 0x3;
    settings.followInterval = 10;
    ASSERT_TRUE(settings.Save((folder + "/UserSet").c_str()));

    const std::string trace = desktop.Home() + "/files.log";
    const auto start = std::chrono::steady_clock::now();
    const pid_t saver = desktop.Start(
        "Tidemere", {"/t"}, {"TM_FILE_TRACE=" + trace, "TM_CLOCK_RATE=" + std::to_string(kClockRate)});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(20000);
    ASSERT_NE(window, 0u);
    ScreenPicture picture;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &picture) && ShowsTheScene(picture); }, 30000));
    // In a window the frames come faster than full screen.
    Keys(window, "alt+Return");

    const auto clockSeconds = [&] {
        return kClockRate * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto roundSeen = [&] {
        std::string read;
        ReadFile(trace, &read);
        // Each device creation reads rocks 3, 2 and 1 (the cycle never goes from 3 to 2); the
        // cycle itself goes 1 ... 2 ... 3 ... 1.
        std::string rocks = RockStages(read);
        for (size_t at; (at = rocks.find("321")) != std::string::npos;)
            rocks.erase(at, 3);
        const size_t third = rocks.find('3');
        return third != std::string::npos && rocks.find('1', third) != std::string::npos;
    };
    long firstMinute = 0;
    int shot = 0;
    bool round = false;
    // Ten minutes of the program's clock, and once round; at most seven real minutes.
    while (Desktop::Running(saver) && (clockSeconds() < 600.0 || !round)
        && clockSeconds() < 7 * 60 * kClockRate) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (firstMinute == 0 && clockSeconds() >= 60.0)
            firstMinute = ResidentKilobytes(saver);
        round = round || roundSeen();
        if (clockSeconds() >= 60.0 * (shot + 1) && shot < 10) {
            std::string xwd;
            if (CaptureWindow(window, &picture, &xwd))
                Keep(xwd, "e2e-aquarium-minute-" + std::to_string(++shot));
        }
    }
    ASSERT_TRUE(Desktop::Running(saver)) << "the saver ended after " << clockSeconds() << " s of its clock";
    EXPECT_GE(clockSeconds(), 600.0);
    EXPECT_TRUE(round) << "rocks read: " << [&] {
        std::string read;
        ReadFile(trace, &read);
        return RockStages(read);
    }();
    const long end = ResidentKilobytes(saver);
    ASSERT_GT(firstMinute, 0);
    EXPECT_LE(end, firstMinute * 11 / 10)
        << "resident memory " << firstMinute << " kB after a minute, " << end << " kB at the end";
    EXPECT_TRUE(CaptureWindow(window, &picture) && ShowsTheScene(picture));

    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 20000), 0);
}

} // namespace
} // namespace tmtest
