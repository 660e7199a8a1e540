// The running-instance search: a screensaver window is found at any depth of the window tree,
// class and title compared without regard to case; near misses are not.

#include "app/RunningInstance.h"
#include "app/ProgramEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Named {
    const char* className;
    const char* title;
};

class RunningInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"VZ D3D Window", "Other"}) {
            WNDCLASSA wc {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = name;
            RegisterClassA(&wc);
        }
    }
    void TearDown() override
    {
        UnregisterClassA("VZ D3D Window", nullptr);
        UnregisterClassA("Other", nullptr);
    }

    // A top-level window with a child and a grandchild, named from the outside in.
    std::vector<HWND> Chain(const Named (&names)[3])
    {
        std::vector<HWND> chain;
        HWND parent = nullptr;
        for (const Named& n : names) {
            const DWORD style = parent ? WS_CHILD : WS_POPUP;
            parent = CreateWindowExA(
                0, n.className, n.title, style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
            EXPECT_NE(parent, nullptr);
            chain.push_back(parent);
        }
        return chain;
    }
};

TEST_F(RunningInstanceTest, FindsTheScreensaverAtAnyDepthAndNothingElse)
{
    const struct {
        Named chain[3];
        int found; // index into the chain, -1 for none
    } cases[] = {
        {{{"VZ D3D Window", "Brinewave Tidemere"}, {"Other", "a"}, {"Other", "b"}}, 0},
        {{{"Other", "Display Properties"}, {"Other", "Screen Saver"},
             {"vz d3d window", "BRINEWAVE TIDEMERE"}},
            2},
        {{{"Other", "Host"}, {"VZ D3D Window", "Brinewave Tidemere"}, {"Other", "c"}}, 1},
        {{{"VZ D3D Window", "Brinewave Tidemere 2"}, {"VZ D3D Window", ""}, {"Other", "Brinewave Tidemere"}},
            -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        const std::vector<HWND> chain = Chain(c.chain);
        g_FoundWindow = nullptr;
        const HWND found = SearchRunningInstance();
        EXPECT_EQ(found, c.found < 0 ? nullptr : chain[static_cast<size_t>(c.found)]);
        EXPECT_EQ(g_FoundWindow, found);
        DestroyWindow(chain[0]);
    }
}

} // namespace
