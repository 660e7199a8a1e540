/*
 * Serves the Win32 timing calls from one nanosecond clock: the steady clock, sped up when
 * TM_CLOCK_RATE is set, or an atomic counter that tests set and advance. QueryPerformanceCounter
 * reports it directly, with a frequency of one billion, and timeGetTime and GetTickCount divide it
 * down to milliseconds. Sleep and SleepUntil move the manual counter instead of waiting. On the
 * real clock they wait the real time, scaled down by the rate.
 */
#include "platform/win32/ClockControl.h"

#include <mmsystem.h>
#include <profileapi.h>
#include <synchapi.h>
#include <sysinfoapi.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_manual {false};
std::atomic<uint64_t> g_manualNs {0};

constexpr uint64_t kNsPerMs = 1000000;

uint64_t SteadyNanoseconds()
{
    // steady_clock counts from boot on Linux, like the Windows counters count from start-up.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// A test switch: TM_CLOCK_RATE=r (a number above 1) runs the program's clock r times faster than
// the real one from the moment it is first read, so that a long run takes a fraction of the time.
struct ClockRate {
    double rate = 1.0;
    uint64_t origin = 0;
};

// Read once, on the first call from any thread, and its origin is that moment. A missing,
// unparsable or out-of-range value, such as 0.5 or 5000, leaves the rate at 1.
const ClockRate& Rate()
{
    static const ClockRate rate = [] {
        ClockRate r;
        r.origin = SteadyNanoseconds();
        if (const char* text = std::getenv("TM_CLOCK_RATE")) {
            const double value = std::strtod(text, nullptr);
            if (std::isfinite(value) && value > 1.0 && value <= 1000.0)
                r.rate = value;
        }
        return r;
    }();
    return rate;
}

uint64_t MonotonicNanoseconds()
{
    const ClockRate& r = Rate();
    const uint64_t now = SteadyNanoseconds();
    if (r.rate == 1.0)
        return now;
    // Time before the origin is unchanged and time after it is stretched: at rate 4, origin 10 s
    // and steady time 12 s, this gives 18 s.
    return r.origin + static_cast<uint64_t>(static_cast<double>(now - r.origin) * r.rate);
}

// The real time that passes while the program's clock moves on by nanoseconds.
std::chrono::nanoseconds RealDuration(uint64_t nanoseconds)
{
    // At rate 4, one program second is 250 ms of real time.
    return std::chrono::nanoseconds(static_cast<int64_t>(static_cast<double>(nanoseconds) / Rate().rate));
}

} // namespace

uint64_t ClockNanoseconds()
{
    return g_manual.load() ? g_manualNs.load() : MonotonicNanoseconds();
}

void UseManualClock(uint64_t startNanoseconds)
{
    // The value is stored before the flag, so a reader that sees the flag set also sees the start
    // value.
    g_manualNs.store(startNanoseconds);
    g_manual.store(true);
}

void UseRealClock()
{
    g_manual.store(false);
}

bool IsManualClock()
{
    return g_manual.load();
}

void AdvanceClock(uint64_t nanoseconds)
{
    g_manualNs.fetch_add(nanoseconds);
}

void AdvanceClockMilliseconds(double milliseconds)
{
    if (milliseconds > 0)
        AdvanceClock(static_cast<uint64_t>(milliseconds * 1e6 + 0.5));
}

void SleepUntil(uint64_t nanoseconds)
{
    if (g_manual.load()) {
        uint64_t now = g_manualNs.load();
        // A failed exchange reloads now, so the loop ends once the clock has reached the target,
        // whether this thread or another moved it.
        while (now < nanoseconds && !g_manualNs.compare_exchange_weak(now, nanoseconds)) { }
        return;
    }
    const uint64_t now = MonotonicNanoseconds();
    if (nanoseconds > now)
        std::this_thread::sleep_for(RealDuration(nanoseconds - now));
}

} // namespace platform

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(platform::ClockNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

DWORD timeGetTime()
{
    // A DWORD of milliseconds wraps after 2^32 ms, about 49.7 days of clock time.
    return static_cast<DWORD>(platform::ClockNanoseconds() / platform::kNsPerMs);
}

MMRESULT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}
MMRESULT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

DWORD GetTickCount()
{
    return timeGetTime();
}

void Sleep(DWORD milliseconds)
{
    if (platform::IsManualClock()) {
        platform::AdvanceClock(static_cast<uint64_t>(milliseconds) * platform::kNsPerMs);
        return;
    }
    std::this_thread::sleep_for(
        platform::RealDuration(static_cast<uint64_t>(milliseconds) * platform::kNsPerMs));
}
