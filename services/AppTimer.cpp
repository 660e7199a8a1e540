/*
 * Keeps one process-wide stopwatch in g_timer, reading ticks from Now() and turning them into
 * seconds with secondsPerTick. Stopping freezes the effective time at stopTime. Starting again
 * moves base on by the stopped span, so application time leaves that span out.
 */
#include "services/AppTimer.h"

#include <windows.h>

namespace {

// Counter ticks when the performance counter works, else milliseconds of timeGetTime; both are
// turned into seconds with the same factor.
struct TimerState {
    bool initialised = false;
    bool useCounter = false;
    double secondsPerTick = 0.001;
    bool stopped = false;
    long long base = 0;
    long long stopTime = 0;
    long long lastQuery = 0;
};

TimerState g_timer;

// The first call picks the tick source once; every later call reuses that choice and its factor.
long long Now()
{
    if (!g_timer.initialised) {
        LARGE_INTEGER frequency;
        g_timer.useCounter = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
        if (g_timer.useCounter)
            g_timer.secondsPerTick = 1.0 / static_cast<double>(frequency.QuadPart);
        g_timer.initialised = true;
    }
    if (g_timer.useCounter) {
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        return count.QuadPart;
    }
    return timeGetTime();
}

} // namespace

double AppTimer(TimerCommand command)
{
    const long long realNow = Now();
    // While stopped, every command except TimerStart and TimerAbsolute sees the frozen stop time.
    const long long now = g_timer.stopped ? g_timer.stopTime : realNow;
    const double perTick = g_timer.secondsPerTick;
    switch (command) {
    case TimerReset:
        g_timer.base = now;
        g_timer.lastQuery = now;
        g_timer.stopped = false;
        return 0.0;
    case TimerStart:
        if (g_timer.stopped)
            g_timer.base += realNow - g_timer.stopTime;
        g_timer.lastQuery = realNow;
        g_timer.stopped = false;
        return 0.0;
    case TimerStop:
        if (!g_timer.stopped) {
            g_timer.stopTime = realNow;
            g_timer.lastQuery = realNow;
            g_timer.stopped = true;
        }
        return 0.0;
    case TimerAdvance:
        // Rounds 0.1 s to whole ticks: 100 at 1 ms ticks, or 1,000,000 with a 10 MHz counter.
        g_timer.stopTime += static_cast<long long>(0.1 / perTick + 0.5);
        return 0.0;
    case TimerAbsolute:
        return static_cast<double>(realNow) * perTick;
    case TimerApplication:
        return static_cast<double>(now - g_timer.base) * perTick;
    case TimerElapsed: {
        const double elapsed = static_cast<double>(now - g_timer.lastQuery) * perTick;
        g_timer.lastQuery = now;
        return elapsed;
    }
    default:
        return -1.0;
    }
}
