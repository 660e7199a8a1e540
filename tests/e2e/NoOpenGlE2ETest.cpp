// Without OpenGL 3.3 the saver cannot draw: its error box, drawn without OpenGL, says so and what
// is missing (the text read off the screen of a private Xvfb), and one termination request while
// the box is up ends the saver in order.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/e2e/XTools.h"
#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace tmtest {
namespace {

constexpr char kTitle[] = "Brinewave Tidemere";

// What the windows with the saver's title show (the box has it too), read off the screen.
std::string TextOnScreen()
{
    std::string text;
    for (unsigned long window : WindowsTitled(kTitle)) {
        ScreenPicture picture;
        if (CaptureWindow(window, &picture))
            text += TextIn(picture);
    }
    return text;
}

// Cases: a display without GLX, a driver that offers only OpenGL 2.1.
TEST(NoOpenGl, TheBoxSaysWhatIsMissingAndOneTerminationRequestEndsTheSaver)
{
    const struct Case {
        const char* what;
        std::vector<std::string> serverArguments;
        const char* environment;
        const char* reason;
    } cases[] = {
        {"no GLX", {"-extension", "GLX"}, "MESA_GL_VERSION_OVERRIDE", "no GLX"},
        {"OpenGL 2.1", {}, "MESA_GL_VERSION_OVERRIDE=2.1", "OpenGL 2.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Xvfb server(1280, 1024, c.serverArguments);
        if (server.display().empty())
            GTEST_SKIP() << "no Xvfb on this machine";
        OnDisplay on(server.display());
        Desktop desktop;
        TempDir errors;
        desktop.CaptureErrors(errors.file("stderr"));
        const std::string record = desktop.Home() + "/Documents/Brinewave Tidemere/UserSet";
        // The box is a real one: not under CI or the tests' switch.
        const pid_t saver = desktop.Start(
            "Tidemere", {"/t"}, {"DISPLAY=" + server.display(), "TM_NO_MESSAGE_BOX", "CI", c.environment});
        ASSERT_GT(saver, 0);
        std::string seen;
        EXPECT_TRUE(WaitFor(
            [&] {
                seen = TextOnScreen();
                return seen.find("OpenGL 3.3") != std::string::npos
                    && seen.find(c.reason) != std::string::npos;
            },
            60000, 500))
            << "read on the screen: " << seen;
        EXPECT_NE(seen.find("Could not find any compatible Direct3D"), std::string::npos) << seen;

        // The record is written at the start; gone now, it must be saved again on the way out.
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }, 30000));
        std::filesystem::remove(record);
        kill(saver, SIGTERM);
        EXPECT_EQ(Desktop::Wait(saver, 60000), 0);
        EXPECT_TRUE(std::filesystem::exists(record));
        EXPECT_TRUE(WindowsTitled(kTitle).empty());
        std::string said;
        ReadFile(errors.file("stderr"), &said);
        EXPECT_NE(said.find("The renderer needs OpenGL 3.3"), std::string::npos) << said;
    }
}

// A preview without OpenGL shows the same box over its host; when the host window goes while the
// box is up, the preview ends with it.
TEST(NoOpenGl, APreviewEndsWhenItsHostGoesWhileItsBoxIsUp)
{
    Xvfb server(1280, 1024, {"-extension", "GLX"});
    if (server.display().empty())
        GTEST_SKIP() << "no Xvfb on this machine";
    OnDisplay on(server.display());
    XTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    const unsigned long host = display.CreateSimpleWindow(100, 80, 320, 240);
    display.Map(host);
    Desktop desktop;
    const pid_t preview = desktop.Start(
        "Tidemere", {"/p", std::to_string(host)}, {"DISPLAY=" + server.display(), "TM_NO_MESSAGE_BOX", "CI"});
    ASSERT_GT(preview, 0);
    std::string seen;
    EXPECT_TRUE(WaitFor(
        [&] {
            seen = TextOnScreen();
            return seen.find("OpenGL 3.3") != std::string::npos;
        },
        60000, 500))
        << "read on the screen: " << seen;
    display.Destroy(host);
    EXPECT_EQ(Desktop::Wait(preview, 30000), 0);
}

} // namespace
} // namespace tmtest
