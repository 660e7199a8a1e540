#include "fishmodel/SpeedWindows.h"

#include <cmath>

SpeedWindows::SpeedWindows(float period, const RefPtr<double>& phase) : m_period(period), m_phase(phase) { }

bool SpeedWindows::AddWindow(float start, float end, float value)
{
    // Bounds divided by a zero or unbounded period would be NaN or meaningless, and a NaN window
    // fires on every step (no comparison with it is true) and drives the speed to NaN.
    if (!(std::isfinite(m_period) && m_period > 0))
        return false;
    const float s = start / m_period, e = end / m_period;
    if (!std::isfinite(s) || !std::isfinite(e) || !std::isfinite(value))
        return false;
    m_windows.push_back({s, e, value});
    return true;
}

bool SpeedWindows::Advance()
{
    if (m_windows.empty() || !m_phase)
        return false;
    if (m_fired) {
        m_index = (m_index + 1) % static_cast<int32_t>(m_windows.size());
        m_fired = false;
    }
    const double phase = *m_phase;
    const Window& window = m_windows[m_index];
    if (window.start > phase || window.end < phase)
        return false;
    m_fired = true;
    return true;
}
