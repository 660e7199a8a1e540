#include "platform/d3d9/PresentPacer.h"

#include "platform/win32/ClockControl.h"

#include <d3d9types.h>

namespace platform::d3d9 {

namespace {

constexpr UINT kUsualRefreshHz = 60;
constexpr uint64_t kNsPerSecond = 1000000000;

} // namespace

UINT RefreshesPerFrame(UINT presentationInterval)
{
    switch (presentationInterval) {
    case D3DPRESENT_INTERVAL_TWO:
        return 2;
    case D3DPRESENT_INTERVAL_THREE:
        return 3;
    case D3DPRESENT_INTERVAL_FOUR:
        return 4;
    case D3DPRESENT_INTERVAL_IMMEDIATE:
        return 0;
    default: // DEFAULT and ONE
        return 1;
    }
}

void PresentPacer::FrameShown(UINT presentationInterval, UINT refreshHz)
{
    const UINT refreshes = RefreshesPerFrame(presentationInterval);
    if (refreshes == 0) {
        m_paced = false;
        return;
    }
    const uint64_t hz = refreshHz > 0 ? refreshHz : kUsualRefreshHz;
    // Rounded up: never a frame more than the display shows.
    const uint64_t period = (refreshes * kNsPerSecond + hz - 1) / hz;
    const uint64_t now = ClockNanoseconds();
    if (m_paced && now >= m_lastFrame && now - m_lastFrame < period) {
        // Counted from when the last frame was due, not from when the sleep ended, so that
        // oversleeping does not slow the frame rate below the refresh rate.
        m_lastFrame += period;
        SleepUntil(m_lastFrame);
    } else {
        // A frame later than its interval (a slow frame, or a display that waited) starts afresh.
        m_lastFrame = now;
    }
    m_paced = true;
}

} // namespace platform::d3d9
