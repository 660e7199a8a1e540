#include "platform/win32/ClockControl.h"

#include <mmsystem.h>
#include <profileapi.h>
#include <synchapi.h>
#include <sysinfoapi.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_manual {false};
std::atomic<uint64_t> g_manualNs {0};

constexpr uint64_t kNsPerMs = 1000000;

uint64_t MonotonicNanoseconds()
{
    // steady_clock counts from boot on Linux, like the Windows counters count from start-up.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

uint64_t ClockNanoseconds()
{
    return g_manual.load() ? g_manualNs.load() : MonotonicNanoseconds();
}

void UseManualClock(uint64_t startNanoseconds)
{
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
        while (now < nanoseconds && !g_manualNs.compare_exchange_weak(now, nanoseconds)) { }
        return;
    }
    // The real clock is steady_clock's own count.
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(nanoseconds))));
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
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
