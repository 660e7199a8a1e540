// The preview in a small host window, as a display-settings dialog shows it, on Xvfb: there the GL
// swap waits for no display refresh, so the frame rate the program reaches is its own pacing's.
// Frames are counted in the trace of what the program puts on screen; the process's CPU time over
// the same span is printed for people to compare.

#include "tests/e2e/Desktop.h"
#include "tests/platform/support/XTestDisplay.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tmtest {
namespace {

// Xvfb reports no refresh rate; the display layer then takes the usual 60 Hz.
constexpr double kRefreshHz = 60.0;

// User and system CPU time the process has used, all its threads together.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(PreviewPacing, APreviewInASmallHostWindowShowsNoMoreFramesThanTheDisplayRefreshes)
{
    XTestDisplay display;
    ASSERT_TRUE(display.IsOpen());
    const unsigned long host = display.CreateSimpleWindow(40, 40, 300, 200);
    display.SetTitle(host, "Display Properties");
    display.Map(host);

    Desktop desktop(false, true);
    const pid_t preview = desktop.Start("Tidemere", {"/p", std::to_string(host)});
    ASSERT_GT(preview, 0);
    ASSERT_TRUE(WaitFor([&] { return desktop.FramesShown() >= 10; }, 90000)) << "the preview shows frames";

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const size_t framesAtStart = desktop.FramesShown();
    const double cpuAtStart = CpuSeconds(preview);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const size_t frames = desktop.FramesShown() - framesAtStart;
    const double cpu = CpuSeconds(preview) - cpuAtStart;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const double rate = static_cast<double>(frames) / seconds;
    std::printf("preview 300x200 on Xvfb: %.1f frames per second, %.2f s of CPU time per second\n", rate,
        cpu / seconds);
    // A frame more or less at either end of the span.
    EXPECT_LE(static_cast<double>(frames), kRefreshHz * seconds + 2.0) << rate << " frames per second";
    EXPECT_GT(frames, 0u) << "the preview kept showing frames";

    display.Destroy(host);
    EXPECT_EQ(Desktop::Wait(preview, 60000), 0);
}

} // namespace
} // namespace tmtest
