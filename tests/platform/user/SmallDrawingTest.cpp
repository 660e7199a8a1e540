// A program that draws only a small picture asks for the software rasterizer without worker
// threads before its first window; once a window has started video the ask comes too late and
// says so, and a thread count the user set always stays. Video starts once a process, so each
// case runs in a fresh copy of this test program (SmallDrawingChild.DISABLED_Ask).

#include "platform/win32/user/SmallDrawing.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The child: asks before and after its first window and writes what it saw.
TEST(SmallDrawingChild, DISABLED_Ask)
{
    const char* out = std::getenv("TM_SMALL_DRAWING_OUT");
    ASSERT_NE(out, nullptr);
    const bool before = platform::PreferSmallDrawing();
    const char* threads = std::getenv("LP_NUM_THREADS");
    const std::string seen = threads ? threads : "(unset)";
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SmallDrawingProbe";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(
        0, "SmallDrawingProbe", "Probe", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    const bool after = platform::PreferSmallDrawing();
    if (window)
        DestroyWindow(window);
    std::ofstream(out) << before << ' ' << seen << ' ' << after;
}

std::string RunChild(const std::string& threads)
{
    tmtest::TempDir dir;
    const std::string out = dir.file("seen");
    const pid_t child
        = tmtest::SpawnSelf("SmallDrawingChild.DISABLED_Ask", {"TM_SMALL_DRAWING_OUT=" + out, threads});
    EXPECT_GT(child, 0);
    EXPECT_EQ(tmtest::WaitForExit(child, 60000), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SmallDrawing, AskedBeforeTheFirstWindowTheRasterizerDrawsOnTheAskingThread)
{
    // A bare name leaves the variable out of the child's environment.
    EXPECT_EQ(RunChild("LP_NUM_THREADS"), "1 0 0");
}

TEST(SmallDrawing, AThreadCountTheUserSetStays)
{
    EXPECT_EQ(RunChild("LP_NUM_THREADS=3"), "1 3 0");
}

} // namespace
