#pragma once
// How often Present lets a frame go. Direct3D 9 shows at most one frame per display refresh for
// the presentation intervals DEFAULT and ONE, one per two, three or four refreshes for TWO, THREE
// and FOUR, and IMMEDIATE frames at once. Where the display holds a frame back itself, little or
// nothing of the interval is left when the frame is through; where it does not (software
// rendering, virtual displays such as Xvfb, drivers that ignore the swap interval) Present sleeps
// here, on the layer's clock, for the rest of it.

#include <windef.h>

#include <cstdint>

namespace platform::d3d9 {

// Refreshes from one frame to the next for a presentation interval; 0 for IMMEDIATE (unpaced).
UINT RefreshesPerFrame(UINT presentationInterval);

class PresentPacer {
public:
    // A frame has just gone to a display that refreshes refreshHz times a second (60 when it
    // reports no rate): waits until the interval's refreshes have passed since the last frame went.
    void FrameShown(UINT presentationInterval, UINT refreshHz);

private:
    uint64_t m_lastFrame = 0; // clock time the last paced frame went
    bool m_paced = false; // m_lastFrame holds a paced frame's time
};

} // namespace platform::d3d9
