// The overlay as a user drives it on the shared Xvfb display. In the test switch /t a right click
// opens the tool menu, its settings item shows the panels with the fish list, a click on a species
// takes it out of the tank, and Esc keeps that in the settings record, also across a second run; a
// click on a species' marker box makes it the species the tank shows, as the species caption of
// the followed fish tells; F1 shows the help page over that caption and hides it again.
// The configuration switch /c shows the settings window in the layout's shape; a switch changed
// there and the close cross keep the change. Screenshots are kept in render-out for people.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tmtest {
namespace {

constexpr char kTitle[] = "Brinewave Tidemere";
// The species of the second row of the fish list (the shipped species in name order).
constexpr int32_t kSecondSpecies = 1203;
// Settings flags: sound on.
constexpr uint32_t kFlagSound = 0x20000000;

class OverlayRun : public ::testing::Test {
protected:
    unsigned long WaitForWindow()
    {
        std::vector<unsigned long> found;
        WaitFor(
            [&] {
                found = WindowsTitled(kTitle);
                return found.size() == 1 && GeometryOf(found[0]).viewable;
            },
            60000);
        return found.size() == 1 ? found[0] : 0;
    }
    static void Keep(const std::string& xwd, const std::string& name)
    {
        if (const char* build = std::getenv("TM_BUILD_DIR"))
            WriteFile(std::string(build) + "/render-out/" + name + ".xwd", xwd);
    }
    static double MeanDifferenceIn(
        const ScreenPicture& a, const ScreenPicture& b, int left, int top, int right, int bottom)
    {
        double sum = 0;
        long n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x, ++n) {
                const uint32_t p = a.At(uint32_t(x), uint32_t(y)), q = b.At(uint32_t(x), uint32_t(y));
                for (int shift = 0; shift < 24; shift += 8)
                    sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
            }
        return n ? sum / double(3 * n) : 0;
    }
    // The settings record as the program saved it.
    std::string Settings() const
    {
        std::string bytes;
        ReadFile(m_desktop.Home() + "/Documents/Brinewave Tidemere/UserSet", &bytes);
        return bytes;
    }
    // The caption's letters (light green on the water) below the middle of the screen, as a mask;
    // the number of letter pixels.
    static int CaptionText(const ScreenPicture& picture, std::vector<bool>* mask)
    {
        mask->clear();
        int letters = 0;
        for (uint32_t y = picture.height * 68 / 100; y < picture.height * 82 / 100; ++y)
            for (uint32_t x = picture.width * 14 / 100; x < picture.width; ++x) {
                const uint32_t c = picture.At(x, y);
                const int r = int((c >> 16) & 0xFF), gr = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                const bool letter = gr >= 230 && r >= 120 && r <= 220 && b >= 120 && b <= 220 && gr - r >= 30;
                mask->push_back(letter);
                letters += letter;
            }
        return letters;
    }
    // The help page in the middle of the screen: its pale glass with dark lines of text on it; the
    // number of text pixels, 0 when the glass is not there.
    static int HelpText(const ScreenPicture& picture)
    {
        int glass = 0, text = 0, all = 0;
        for (uint32_t y = picture.height / 2 - 280; y < picture.height / 2 + 280; ++y)
            for (uint32_t x = picture.width / 2 - 260; x < picture.width / 2 + 260; ++x, ++all) {
                const uint32_t c = picture.At(x, y);
                const int r = int((c >> 16) & 0xFF), gr = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                glass += r >= 170 && gr >= 200 && b >= 200;
                text += r < 80 && gr < 100 && b < 80;
            }
        return glass * 2 > all ? text : 0;
    }
    static uint32_t U32(const std::string& b, size_t at)
    {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8
            | uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    }
    static bool TankHolds(const std::string& settings, int32_t species)
    {
        for (size_t slot = 0; slot < 24; ++slot)
            if (int32_t(U32(settings, 0x120 + 4 * slot)) == species)
                return true;
        return false;
    }

    Desktop m_desktop;
};

} // namespace

TEST_F(OverlayRun, TheToolMenuOpensTheFishPanelAndATakenOutSpeciesStaysOut)
{
    pid_t saver = m_desktop.Start("Tidemere", {"/t"});
    ASSERT_GT(saver, 0);
    unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u);
    ScreenPicture scene, menu, panel;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &scene) && ShowsTheScene(scene); }, 90000));
    const Geometry g = GeometryOf(window);
    const int cx = g.width / 2, cy = g.height / 2;

    // A right click: the menu fades in around the click.
    Click(window, cx, cy, 3);
    std::string xwd;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return CaptureWindow(window, &menu, &xwd)
                && MeanDifferenceIn(scene, menu, cx - 100, cy - 30, cx + 100, cy + 30) > 20;
        },
        30000))
        << "no menu over the scene";
    Keep(xwd, "e2e-overlay-menu");

    // Its third item shows the panels around the menu's centre, the fish list first.
    Click(window, cx - 112 + 10 + 2 * 51 + 25, cy - 42 + 37);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return CaptureWindow(window, &panel, &xwd)
                && MeanDifferenceIn(scene, panel, cx - 280, cy - 150, cx + 280, cy + 150) > 20;
        },
        30000))
        << "no panels";
    Keep(xwd, "e2e-overlay-fish");

    // The second species' name: the overlay's corner lies 300 x 180 up and left of the centre, the
    // list at (30, 96) of it, a row 33 high.
    const int left = cx - 300, top = cy - 180;
    Click(window, left + 30 + 150, top + 96 + 33 + 16);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(CaptureWindow(window, &panel, &xwd));
    Keep(xwd, "e2e-overlay-fish-taken-out");
    Keys(window, "Escape");
    ASSERT_EQ(Desktop::Wait(saver, 60000), 0);
    std::string settings = Settings();
    ASSERT_EQ(settings.size(), 1576u);
    EXPECT_FALSE(TankHolds(settings, kSecondSpecies));
    EXPECT_TRUE(TankHolds(settings, 1100));

    // A second run restores the tank from the record and keeps it.
    saver = m_desktop.Start("Tidemere", {"/t"});
    ASSERT_GT(saver, 0);
    window = WaitForWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &scene) && ShowsTheScene(scene); }, 90000));
    Keys(window, "Escape");
    ASSERT_EQ(Desktop::Wait(saver, 60000), 0);
    settings = Settings();
    EXPECT_FALSE(TankHolds(settings, kSecondSpecies));
    EXPECT_TRUE(TankHolds(settings, 1100));
}

TEST_F(OverlayRun, ASpeciesChosenInTheFishPanelIsTheOneTheTankShows)
{
    const pid_t saver = m_desktop.Start("Tidemere", {"/t"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u);
    ScreenPicture scene, picture;
    ASSERT_TRUE(WaitFor([&] { return CaptureWindow(window, &scene) && ShowsTheScene(scene); }, 90000));
    const Geometry g = GeometryOf(window);
    const int cx = g.width / 2, cy = g.height / 2;

    // The book button opens the caption of the followed fish's species: the first species, which
    // the tank shows at the start.
    Click(window, g.width - 56, g.height - 64);
    std::vector<bool> before, after;
    std::string xwd;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return CaptureWindow(window, &picture, &xwd) && CaptionText(picture, &before) > 100;
        },
        30000))
        << "no caption";
    Keep(xwd, "e2e-overlay-caption-first");

    // F1 puts the help page over the caption; F1 again takes it away and the caption is back.
    std::vector<bool> hidden;
    Keys(window, "F1");
    ASSERT_TRUE(WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return CaptureWindow(window, &picture, &xwd) && HelpText(picture) > 2000;
        },
        30000))
        << "no help page";
    Keep(xwd, "e2e-overlay-help");
    EXPECT_LE(CaptionText(picture, &hidden), 100) << "the caption waits under the help page";
    Keys(window, "F1");
    ASSERT_TRUE(WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return CaptureWindow(window, &picture) && HelpText(picture) == 0
                && CaptionText(picture, &hidden) > 100;
        },
        30000))
        << "the help page stays";

    // The menu, its panels, and the marker box of the second species: the camera goes to it.
    Click(window, cx, cy, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(window, cx - 112 + 10 + 2 * 51 + 25, cy - 42 + 37);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const int left = cx - 300, top = cy - 180;
    Click(window, left + 30 + 12, top + 96 + 33 + 16);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(CaptureWindow(window, &picture, &xwd));
    Keep(xwd, "e2e-overlay-fish-chosen");
    // The panels' Close button brings the menu back; a right click closes it, and the camera follows
    // fish again, with the caption of their species.
    Click(window, cx + 236, cy + 157);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(window, cx, cy / 2, 3);
    int changed = 0;
    const bool shown = WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (!CaptureWindow(window, &picture, &xwd) || CaptionText(picture, &after) <= 100)
                return false;
            changed = 0;
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                changed += before[i] != after[i];
            return changed > 200;
        },
        30000);
    Keep(xwd, "e2e-overlay-caption-chosen");
    EXPECT_TRUE(shown) << changed << " pixels of the caption changed";

    Keys(window, "Escape");
    ASSERT_EQ(Desktop::Wait(saver, 60000), 0);
    const std::string settings = Settings();
    ASSERT_EQ(settings.size(), 1576u);
    EXPECT_EQ(int32_t(U32(settings, 0x380)), kSecondSpecies) << "the selected species";
}

TEST_F(OverlayRun, TheSettingsWindowHasTheLayoutsShapeAndKeepsAChangedSwitch)
{
    const pid_t saver = m_desktop.Start("Tidemere", {"/c"});
    ASSERT_GT(saver, 0);
    const unsigned long window = WaitForWindow();
    ASSERT_NE(window, 0u);
    // The window is cut to the layout picture's shape.
    std::string shape;
    ASSERT_TRUE(WaitFor(
        [&] {
            shape = Output("xwininfo -shape -id " + std::to_string(window));
            return shape.find("Window shape extents:  592x350+4+6") != std::string::npos;
        },
        60000))
        << shape;
    ScreenPicture picture;
    std::string xwd;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // A tab's plate is teal glass, not the bare window's black.
            return CaptureWindow(window, &picture, &xwd) && picture.width >= 600
                && (picture.At(70, 30) & 0xFF) > 30;
        },
        60000))
        << "the layout never showed";
    Keep(xwd, "e2e-overlay-settings-window");

    std::string before = Settings();
    // The options tab, then its sound switch.
    Click(window, 272, 24);
    Click(window, 20 + 290 + 8, 56 + 150 + 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(CaptureWindow(window, &picture, &xwd));
    Keep(xwd, "e2e-overlay-settings-options");
    // The close cross ends the program; the record keeps the switch.
    Click(window, 567, 23);
    ASSERT_EQ(Desktop::Wait(saver, 60000), 0);
    const std::string after = Settings();
    ASSERT_EQ(after.size(), 1576u);
    const uint32_t wasOn = before.size() == 1576 ? U32(before, 0) & kFlagSound : kFlagSound;
    EXPECT_NE(U32(after, 0) & kFlagSound, wasOn);
}

} // namespace tmtest
