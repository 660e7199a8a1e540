/*
 * Measures time with the performance counter, or with timeGetTime in milliseconds when the counter
 * reports no frequency. Start seeds the step at 1 / fps and opens a one-second window. Each Tick
 * compares the time since the last counted frame with the interval, and only a counted frame moves
 * that mark, adds to the total and feeds the fps window.
 */
#include "services/FrameTimer.h"

#include <windows.h>

#include <algorithm>

FrameTimer g_FrameTimer;

FrameTimer::FrameTimer()
    : m_hasCounter(false), m_secondsPerCount(0.0), m_lastDuration(0.0), m_frameStep(0.0), m_lastTick(0.0),
      m_fps(0.0), m_windowStart(0.0), m_windowLength(1.0), m_frameCount(0), m_totalTime(0.0)
{
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0) {
        m_hasCounter = true;
        m_secondsPerCount = 1.0 / static_cast<double>(frequency.QuadPart);
    }
}

double FrameTimer::Now() const
{
    if (m_hasCounter) {
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        return static_cast<double>(count.QuadPart) * m_secondsPerCount;
    }
    return timeGetTime() * 0.001;
}

void FrameTimer::Start(double targetFps)
{
    m_fps = std::max(targetFps, 1.0);
    m_lastDuration = m_frameStep = 1.0 / m_fps;
    m_lastTick = m_windowStart = Now();
    m_frameCount = 0;
    m_windowLength = 1.0;
    m_totalTime = 0.0;
}

bool FrameTimer::Tick(double minInterval)
{
    const double now = Now();
    const double duration = now - m_lastTick;
    m_lastDuration = duration;
    // A refused tick keeps m_lastTick, so the next call still measures from the last counted
    // frame.
    if (duration <= minInterval)
        return false;
    // A half-second stall moves the scene by 0.1 s only; the total still gets the full 0.5 s.
    m_frameStep = std::min(duration, 0.1);
    m_lastTick = now;
    ++m_frameCount;
    m_totalTime += duration;
    if (now - m_windowStart >= m_windowLength) {
        // Example: 62 frames counted over 1.03 s give about 60.2 fps.
        m_fps = m_frameCount / (now - m_windowStart);
        m_frameCount = 0;
        m_windowStart = now;
    }
    return true;
}
