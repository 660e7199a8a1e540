// Present's pacing on a display that does not wait (the null renderer's), timed with the manual
// clock: the presentation interval decides how many display refreshes lie between frames.

#include "platform/win32/ClockControl.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tmtest {
namespace {

using PresentPacing = NullDeviceTest;

struct PacingCase {
    UINT interval;
    double frameMs; // the frame's own work before its Present
    UINT refreshesPerFrame; // 0: not held back
};

TEST_F(PresentPacing, FramesAreHeldToTheIntervalsRefreshesAndNeverLonger)
{
    const PacingCase cases[] = {
        {D3DPRESENT_INTERVAL_DEFAULT, 1.0, 1},
        {D3DPRESENT_INTERVAL_ONE, 1.0, 1},
        {D3DPRESENT_INTERVAL_TWO, 1.0, 2},
        {D3DPRESENT_INTERVAL_THREE, 5.0, 3},
        {D3DPRESENT_INTERVAL_FOUR, 5.0, 4},
        // A frame slower than the refresh is not held back further.
        {D3DPRESENT_INTERVAL_DEFAULT, 20.0, 1},
        {D3DPRESENT_INTERVAL_IMMEDIATE, 1.0, 0},
        {D3DPRESENT_INTERVAL_IMMEDIATE, 0.0, 0},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << ", frames of " << c.frameMs << " ms");
        platform::ManualClockScope clock(1000000000ull);
        D3DPRESENT_PARAMETERS params = WindowedParameters(64, 64);
        params.PresentationInterval = c.interval;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device), D3D_OK);
        D3DDISPLAYMODE mode = {};
        ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
        ASSERT_GT(mode.RefreshRate, 0u);
        const double refreshNs = 1e9 / mode.RefreshRate;

        // Two seconds of frames (a thousand when they take no time at all).
        std::vector<uint64_t> shown;
        const uint64_t end = platform::ClockNanoseconds() + 2000000000ull;
        while (platform::ClockNanoseconds() < end && shown.size() < 1000) {
            platform::AdvanceClockMilliseconds(c.frameMs);
            ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            shown.push_back(platform::ClockNanoseconds());
        }
        EXPECT_EQ(device->Release(), 0u);

        std::vector<double> gaps;
        for (size_t i = 1; i < shown.size(); ++i)
            gaps.push_back(static_cast<double>(shown[i] - shown[i - 1]));
        ASSERT_FALSE(gaps.empty());
        const double shortest = *std::min_element(gaps.begin(), gaps.end());
        const double longest = *std::max_element(gaps.begin(), gaps.end());
        if (c.refreshesPerFrame == 0) {
            EXPECT_EQ(shortest, c.frameMs * 1e6);
            EXPECT_EQ(longest, c.frameMs * 1e6) << "Present took time of its own";
            continue;
        }
        const double interval = c.refreshesPerFrame * refreshNs;
        EXPECT_GE(shortest, interval) << "two frames within " << c.refreshesPerFrame << " refreshes";
        EXPECT_LE(longest, std::max(interval, c.frameMs * 1e6) + 1.0) << "held back longer than needed";
        EXPECT_LE(shown.size(), 2e9 / std::max(interval, c.frameMs * 1e6) + 1);
    }
}

} // namespace
} // namespace tmtest
