// The living aquarium on the shared Xvfb display, from the shipped install folder: the saver switch
// shows fish soon after the scene appears, and their outlines move from one screenshot to one taken
// 0.2 s later; in the test switch the F key drops food that comes into sight (the pellet package
// is read), and the tool menu's food item drops pellets that are seen falling, in two screenshots,
// in the water ahead; and a run of ten minutes on a clock eight times faster than real time, with
// three species, goes once round the species cycle (seen in the rock packages it reads: stages
// 1-3, 4-6 and 7-9 have rocks of their own) with its memory steady. Screenshots are kept in the build's
// render-out folder as xwd files for people to look at.

#include "services/UserSetRecord.h"
#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {

constexpr double kClockRate = 8.0;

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

// Warm colours (red well above green): fish have them; the water, the sand under the water's
// light, the surface and the bubbles do not.
bool Warm(uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF);
    return r > g + 25;
}

int WarmPixels(const ScreenPicture& picture)
{
    int warm = 0;
    for (uint32_t pixel : picture.pixels)
        warm += Warm(pixel);
    return warm;
}

// The pixels warm in one picture and not in the other: what moved of the fish.
int WarmChanged(const ScreenPicture& a, const ScreenPicture& b)
{
    if (a.pixels.size() != b.pixels.size())
        return 0;
    int changed = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        changed += Warm(a.pixels[i]) != Warm(b.pixels[i]);
    return changed;
}

// The food pellets a picture shows. Pellets are brown to olive in the water's light (red and green
// close, blue below them) and a drop is a cloud of small specks, each with water around it; sand
// of that colour makes large patches, or specks with sand around them.
struct PelletCloud {
    int specks = 0;
    double x = 0, y = 0; // their mean place
    bool seen = false;
};

PelletCloud FindPellets(
    const ScreenPicture& picture, int skipLeft, int skipTop, int skipRight, int skipBottom)
{
    const int w = static_cast<int>(picture.width), h = static_cast<int>(picture.height);
    const auto rgb = [&](int x, int y, int* r, int* g, int* b) {
        const uint32_t c = picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        *r = (c >> 16) & 0xFF;
        *g = (c >> 8) & 0xFF;
        *b = c & 0xFF;
    };
    std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x >= skipLeft && x < skipRight && y >= skipTop && y < skipBottom)
                continue;
            int r, g, b;
            rgb(x, y, &r, &g, &b);
            mask[static_cast<size_t>(y * w + x)]
                = r >= 40 && r >= b + 12 && 10 * g >= 7 * r && 20 * g <= 27 * r;
        }
    }
    // Whether the ring two pixels around a box is mostly water (green well above red).
    const auto inWater = [&](int left, int top, int right, int bottom) {
        int water = 0, all = 0;
        const auto look = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h)
                return;
            int r, g, b;
            rgb(x, y, &r, &g, &b);
            ++all;
            water += g > r + 15;
        };
        for (int x = left - 2; x <= right + 2; ++x) {
            look(x, top - 2);
            look(x, bottom + 2);
        }
        for (int y = top - 1; y <= bottom + 1; ++y) {
            look(left - 2, y);
            look(right + 2, y);
        }
        return all > 0 && 4 * water >= 3 * all;
    };
    PelletCloud cloud;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (mask[static_cast<size_t>(start)] != 1)
            continue;
        long size = 0;
        double sx = 0, sy = 0;
        int left = w, top = h, right = -1, bottom = -1;
        stack.assign(1, start);
        mask[static_cast<size_t>(start)] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            ++size;
            sx += x;
            sy += y;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            const int next[4] = {
                x + 1 < w ? at + 1 : -1, x > 0 ? at - 1 : -1, y + 1 < h ? at + w : -1, y > 0 ? at - w : -1};
            for (int n : next) {
                if (n >= 0 && mask[static_cast<size_t>(n)] == 1) {
                    mask[static_cast<size_t>(n)] = 2;
                    stack.push_back(n);
                }
            }
        }
        if (size >= 4 && size <= 600 && inWater(left, top, right, bottom)) {
            ++cloud.specks;
            cloud.x += sx / static_cast<double>(size);
            cloud.y += sy / static_cast<double>(size);
        }
    }
    if (cloud.specks > 0) {
        cloud.x /= cloud.specks;
        cloud.y /= cloud.specks;
    }
    // Fish that see a drop take pellets out of it at once, so on a slow machine a capture may find
    // only part of the cloud left; half a dozen specks in open water are still nothing but food.
    cloud.seen = cloud.specks >= 6;
    return cloud;
}

// A copy of the shipped install folder, made of links, whose fish folder holds only the species
// named (by their stems, "KQ1100"); the desktop's programs start from it. False when the shipped
// folder is not known.
bool UseInstallWith(Desktop& desktop, const std::vector<std::string>& species)
{
    const char* shipped = std::getenv("TM_INSTALL_DIR");
    if (!shipped)
        return false;
    const std::string install = desktop.Home() + "/install";
    std::filesystem::create_directories(install + "/fish");
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().filename() != "fish")
            std::filesystem::create_symlink(entry.path(), install + "/" + entry.path().filename().string());
    }
    for (const auto& entry : std::filesystem::directory_iterator(std::string(shipped) + "/fish")) {
        const std::string name = entry.path().filename().string();
        for (const std::string& stem : species) {
            if (name.rfind(stem + ".", 0) == 0)
                std::filesystem::create_symlink(entry.path(), install + "/fish/" + name);
        }
    }
    desktop.UseInstallFolder(install);
    return true;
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

TEST(Aquarium, TheSaverSwitchShowsFishSoonWhoseOutlinesMove)
{
    Desktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/s"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(60000);
    ASSERT_NE(window, 0u);
    ScreenPicture picture;
    std::string xwd;
    ASSERT_TRUE(
        WaitFor([&] { return CaptureWindow(window, &picture, &xwd) && ShowsTheScene(picture); }, 90000))
        << "the window never showed the aquarium";

    const bool fish = WaitFor(
        [&] { return CaptureWindow(window, &picture, &xwd) && WarmPixels(picture) >= 30; }, 30000, 250);
    Keep(xwd, "e2e-aquarium-fish");
    EXPECT_TRUE(fish) << WarmPixels(picture) << " warm pixels";

    // Two screenshots 0.2 s apart: the fish swim, bend and turn, so their outlines differ.
    ScreenPicture later;
    std::string laterXwd;
    int changed = 0, warm = 0;
    const bool moved = WaitFor(
        [&] {
            const auto first = std::chrono::steady_clock::now();
            if (!CaptureWindow(window, &picture, &xwd))
                return false;
            std::this_thread::sleep_until(first + std::chrono::milliseconds(200));
            if (!CaptureWindow(window, &later, &laterXwd))
                return false;
            warm = std::min(WarmPixels(picture), WarmPixels(later));
            changed = WarmChanged(picture, later);
            return warm >= 30 && changed >= 20;
        },
        60000, 0);
    Keep(laterXwd, "e2e-aquarium-fish-0.2s-later");
    EXPECT_TRUE(moved) << changed << " of the fish's pixels changed, " << warm << " warm pixels";

    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

TEST(Aquarium, TheFKeyDropsFoodThatIsSeen)
{
    Desktop desktop;
    // Only the silver angels swim, so that nothing but the food is brown.
    ASSERT_TRUE(UseInstallWith(desktop, {"KQ1900"}));
    const std::string trace = desktop.Home() + "/files.log";
    const pid_t saver = desktop.Start("Tidemere", {"/t"}, {"TM_FILE_TRACE=" + trace});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(60000);
    ASSERT_NE(window, 0u);
    ScreenPicture picture;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &picture) && ShowsTheScene(picture); }, 90000));
    std::string read;
    ReadFile(trace, &read);
    EXPECT_EQ(read.find("media\\food.kmf"), std::string::npos) << "no food before it is asked for";
    EXPECT_FALSE(FindPellets(picture, 0, 0, 0, 0).seen);

    // The camera, which follows a fish, holds still where the pellets drift into view.
    Keys(window, "f");
    std::string xwd;
    PelletCloud pellets;
    EXPECT_TRUE(WaitFor(
        [&] {
            return CaptureWindow(window, &picture, &xwd) && (pellets = FindPellets(picture, 0, 0, 0, 0)).seen;
        },
        60000, 200))
        << "no pellets in sight";
    Keep(xwd, "e2e-aquarium-food");
    ReadFile(trace, &read);
    EXPECT_NE(read.find("media\\food.kmf"), std::string::npos) << "the pellets' package was read";
    EXPECT_TRUE(Desktop::Running(saver));
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

TEST(Aquarium, TheToolMenusFoodItemDropsPelletsSeenFalling)
{
    Desktop desktop;
    // Only the silver angels swim, so that nothing but the food is brown.
    ASSERT_TRUE(UseInstallWith(desktop, {"KQ1900"}));
    const pid_t saver = desktop.Start("Tidemere", {"/t"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow(60000);
    ASSERT_NE(window, 0u);
    ScreenPicture picture;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &picture) && ShowsTheScene(picture); }, 90000));
    const Geometry g = GeometryOf(window);
    const int cx = g.width / 2, cy = g.height / 2;
    // The menu (and its food icon's dots) around the click is left out of the search for pellets.
    const auto pellets
        = [&](const ScreenPicture& p) { return FindPellets(p, cx - 130, cy - 60, cx + 130, cy + 50); };

    // A right click opens the tool menu; the camera holds still on the water ahead.
    Click(window, cx, cy, 3);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::string xwd;
    ASSERT_TRUE(CaptureWindow(window, &picture, &xwd));
    Keep(xwd, "e2e-aquarium-menu");
    EXPECT_FALSE(pellets(picture).seen) << "no food before it is asked for";

    // The first item drops food beside the camera; the pellets sink and drift into the water ahead.
    Click(window, cx - 112 + 10 + 25, cy - 42 + 37);
    ScreenPicture later;
    std::string laterXwd;
    PelletCloud first, second;
    const bool falling = WaitFor(
        [&] {
            if (!CaptureWindow(window, &picture, &xwd))
                return false;
            first = pellets(picture);
            if (!first.seen)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!CaptureWindow(window, &later, &laterXwd))
                return false;
            second = pellets(later);
            return second.seen && (std::abs(second.x - first.x) > 2 || std::abs(second.y - first.y) > 2);
        },
        120000, 200);
    Keep(xwd, "e2e-aquarium-pellets");
    Keep(laterXwd, "e2e-aquarium-pellets-later");
    EXPECT_TRUE(falling) << first.specks << " specks at (" << first.x << ", " << first.y << "), then "
                         << second.specks << " at (" << second.x << ", " << second.y << ")";
    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

TEST(Aquarium, TenMinutesGoRoundTheSpeciesCycleWithMemorySteady)
{
    Desktop desktop;
    // The install folder with three species, one for stage 1, one for stages 4 to 6 and one for
    // stage 9, so that the cycle goes round in a few hundred frames: a stage lasts the follow time
    // for each species it may show, and the scene's timers move on by at most 0.1 s a frame.
    ASSERT_TRUE(UseInstallWith(desktop, {"KQ1100", "KQ4600", "KQ9900"}));
    // Every species may come (the cycle runs), and a fish is followed for the shortest time.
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
    const unsigned long window = WaitForWindow(60000);
    ASSERT_NE(window, 0u);
    ScreenPicture picture;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &picture) && ShowsTheScene(picture); }, 90000));
    // In a window the frames come faster than full screen.
    Keys(window, "alt+Return");

    const auto realSeconds
        = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    const auto clockSeconds = [&] { return kClockRate * realSeconds(); };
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
    // Memory is watched once every species has been in the tank (the first round), since each
    // species' model and effects are first loaded when its stage comes: the most it takes in the
    // minute after the round, against what it takes at the end.
    long roundMemory = 0;
    double roundClock = 0;
    int shot = 0;
    bool round = false;
    // Ten minutes of the program's clock, and at least five after the round; at most six real
    // minutes, for a machine busy with other work draws few frames and the scene's timers move on
    // by at most 0.1 s a frame.
    while (Desktop::Running(saver) && (!round || clockSeconds() < std::max(600.0, roundClock + 300.0))
        && realSeconds() < 360.0) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!round && roundSeen()) {
            round = true;
            roundClock = clockSeconds();
        }
        if (round && clockSeconds() <= roundClock + 60.0)
            roundMemory = std::max(roundMemory, ResidentKilobytes(saver));
        if (clockSeconds() >= 60.0 * (shot + 1) && shot < 10) {
            std::string xwd;
            if (CaptureWindow(window, &picture, &xwd))
                Keep(xwd, "e2e-aquarium-minute-" + std::to_string(++shot));
        }
    }
    ASSERT_TRUE(Desktop::Running(saver)) << "the saver ended after " << clockSeconds() << " s of its clock";
    EXPECT_GE(clockSeconds(), 600.0);
    ASSERT_TRUE(round) << "rocks read: " << [&] {
        std::string read;
        ReadFile(trace, &read);
        return RockStages(read);
    }();
    EXPECT_GE(clockSeconds(), roundClock + 300.0) << "the round ended at " << roundClock << " s";
    const long end = ResidentKilobytes(saver);
    ASSERT_GT(roundMemory, 0);
    EXPECT_LE(end, roundMemory * 11 / 10)
        << "resident memory " << roundMemory << " kB after the round, " << end << " kB at the end";
    // A new stage's hint may veil the water for a moment.
    EXPECT_TRUE(WaitFor([&] { return CaptureWindow(window, &picture) && ShowsTheScene(picture); }, 60000));

    Keys(window, "Escape");
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

} // namespace
} // namespace tmtest
