// How the screensaver starts where its video is not the plain one: a Wayland session without X, a
// server of several X screens, an OpenGL driver that cannot be loaded.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ManagedDisplay.h"
#include "tests/e2e/XTools.h"
#include "tests/support/Process.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace tmtest {
namespace {

constexpr char kTitle[] = "\"Brinewave Tidemere\"";

std::string Errors(const TempDir& dir)
{
    std::string text;
    ReadFile(dir.file("stderr"), &text);
    return text;
}

// Without DISPLAY, a Wayland compositor (weston, headless) does not serve: the program is an X
// program, and it leaves at once saying so.
TEST(VideoStart, AWaylandSessionWithoutXLeavesAtOnceWithItsLine)
{
    Desktop desktop;
    TempDir errors;
    desktop.CaptureErrors(errors.file("stderr"));
    const std::string runtime = std::filesystem::path(desktop.Home()).parent_path() / "run";
    const std::string socket = "tm-wayland-" + std::to_string(getpid());
    const pid_t compositor = Spawn({"weston", "--backend=headless-backend.so", "--socket=" + socket,
                                       "--log=" + errors.file("weston.log")},
        {"XDG_RUNTIME_DIR=" + runtime, "DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_GT(compositor, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(runtime + "/" + socket); }, 30000))
        << "weston did not start (scripts/bootstrap installs it)";

    const pid_t saver = desktop.Start("Tidemere", {"/t"}, {"DISPLAY", "WAYLAND_DISPLAY=" + socket});
    EXPECT_EQ(Desktop::Wait(saver, 20000), 0);
    const std::string text = Errors(errors);
    EXPECT_NE(text.find("no display to open (DISPLAY is not set; a Wayland session needs Xwayland)"),
        std::string::npos)
        << text;
    kill(compositor, SIGTERM);
    WaitForExit(compositor, 10000);
}

// DISPLAY naming screen 1 of a server with two: the window opens there, at that screen's size.
TEST(VideoStart, TheWindowOpensOnTheScreenDisplayNames)
{
    ManagedDisplay display({"1280x720x24", "800x600x24"}, false);
    ASSERT_TRUE(display.Ready()) << display.Why();
    Desktop desktop;
    const pid_t saver = desktop.Start("Tidemere", {"/t"}, {"DISPLAY=" + display.Name() + ".1"});
    ASSERT_GT(saver, 0);
    const auto windowsOn = [&](int screen) {
        return Output("xwininfo -root -tree -display " + display.Name() + "." + std::to_string(screen)
            + " | grep '" + kTitle + "'");
    };
    EXPECT_TRUE(WaitFor([&] { return windowsOn(1).find("800x600+0+0") != std::string::npos; }, 60000))
        << "on screen 1: " << windowsOn(1);
    EXPECT_EQ(windowsOn(0), "");
    kill(saver, SIGTERM);
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
}

// A GL library that cannot load its driver makes the X server refuse the context it asks for:
// the start ends as without OpenGL, not by Xlib ending the program over the failed request.
TEST(VideoStart, AnOpenGlDriverThatCannotLoadEndsTheStartInOrder)
{
    Desktop desktop;
    TempDir errors;
    desktop.CaptureErrors(errors.file("stderr"));
    const pid_t saver = desktop.Start("Tidemere", {"/t"}, {"LIBGL_DRIVERS_PATH=" + errors.path()});
    EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
    const std::string text = Errors(errors);
    EXPECT_NE(text.find("compatible Direct3D"), std::string::npos) << text;
    EXPECT_NE(text.find("the OpenGL driver could not be loaded"), std::string::npos) << text;
    EXPECT_EQ(text.find("X Error of failed request"), std::string::npos) << text;
}

} // namespace
} // namespace tmtest
