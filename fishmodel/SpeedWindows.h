#pragma once
// The points of a swim cycle at which a fish speeds up: windows of the cycle (fractions of its
// period) read from the model's timing file, each with the share by which the fish speeds up.
// The cycle's playback position comes from the animator through a shared phase. Each window fires
// on the first step at which the phase lies inside it; the step after a firing moves on to the next
// window.

#include "engine/math/RefPtr.h"

#include <cstdint>
#include <vector>

class SpeedWindows {
public:
    struct Window {
        float start; // fraction of the period
        float end;
        float value; // speed-up share
    };

    // period: the cycle length in seconds; phase: the animator's normalised position in it.
    SpeedWindows(float period, const RefPtr<double>& phase);

    // Appends the window from start to end seconds into the cycle. A cycle without a usable length
    // (not finite, or not above 0) takes no windows: false.
    bool AddWindow(float start, float end, float value);
    // True when the current window fires at this step.
    bool Advance();

    const Window& Current() const { return m_windows[m_index]; }
    bool Empty() const { return m_windows.empty(); }
    const std::vector<Window>& Windows() const { return m_windows; }
    float Period() const { return m_period; }
    const RefPtr<double>& Phase() const { return m_phase; }
    void SetPhase(const RefPtr<double>& phase) { m_phase = phase; }

private:
    float m_period;
    bool m_fired = false;
    int32_t m_index = 0;
    std::vector<Window> m_windows;
    RefPtr<double> m_phase;
};
