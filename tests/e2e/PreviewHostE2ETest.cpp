// The preview in another program's window whose window changes under it, as a display-settings
// dialog's does: the window grows, is hidden and shown again. What the preview shows is read from
// the host's window; the frames it puts on screen are counted in the trace of what it presents.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ScreenPicture.h"
#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tmtest {
namespace {

// The share of the picture that is black: the host's own background (black), and what the preview
// leaves uncovered. The aquarium has hardly any.
double BlackShare(const ScreenPicture& picture)
{
    if (picture.pixels.empty())
        return 1.0;
    size_t black = 0;
    for (uint32_t pixel : picture.pixels)
        black += (pixel >> 16 & 0xFF) < 8 && (pixel >> 8 & 0xFF) < 8 && (pixel & 0xFF) < 8 ? 1 : 0;
    return static_cast<double>(black) / static_cast<double>(picture.pixels.size());
}

// Waits until the host's window shows the aquarium over all of its width x height; the black share
// at the last look otherwise.
bool FillsTheHost(unsigned long host, int width, int height, double* blackShare)
{
    ScreenPicture picture;
    *blackShare = 1.0;
    return WaitFor(
        [&] {
            if (!CaptureWindow(host, &picture) || picture.width != static_cast<uint32_t>(width)
                || picture.height != static_cast<uint32_t>(height))
                return false;
            *blackShare = BlackShare(picture);
            return ShowsTheScene(picture) && *blackShare < 0.02;
        },
        60000, 250);
}

TEST(PreviewHost, ThePreviewFillsItsHostAsItGrowsAndPausesWhileTheHostIsHidden)
{
    XTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    const unsigned long host = display.CreateSimpleWindow(40, 40, 300, 200);
    display.SetTitle(host, "Display Properties");
    display.Map(host);

    Desktop desktop(false, true);
    const pid_t preview = desktop.Start("Tidemere", {"/p", std::to_string(host)});
    ASSERT_GT(preview, 0);
    double black = 1.0;
    ASSERT_TRUE(FillsTheHost(host, 300, 200, &black)) << "black share " << black;

    // The host grows: the picture takes the new size, not only the preview's window.
    display.Resize(host, 500, 300);
    EXPECT_TRUE(FillsTheHost(host, 500, 300, &black)) << "black share " << black << " after the host grew";

    // Hidden, the host shows nothing of the preview, and the preview draws no frames. The frame
    // under way when it was hidden may still come.
    display.Unmap(host);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const size_t framesHidden = desktop.FramesShown();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(desktop.FramesShown(), framesHidden) << "frames drawn while the host was hidden";
    EXPECT_TRUE(Desktop::Running(preview));

    // Shown again, it draws on, at the host's size.
    display.Map(host);
    EXPECT_TRUE(WaitFor([&] { return desktop.FramesShown() >= framesHidden + 10; }, 60000))
        << "the preview draws again once its host shows";
    EXPECT_TRUE(FillsTheHost(host, 500, 300, &black)) << "black share " << black << " once shown again";

    display.Destroy(host);
    EXPECT_EQ(Desktop::Wait(preview, 60000), 0);
}

} // namespace
} // namespace tmtest
