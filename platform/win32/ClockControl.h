#pragma once
// The one clock behind QueryPerformanceCounter, timeGetTime, GetTickCount, Sleep and SleepUntil.
// Normally the system's monotonic clock; tests switch to a manual clock that only moves when they
// (or Sleep) advance it, so timing-dependent behaviour replays exactly.

#include <cstdint>

namespace platform {

// Nanoseconds of the current clock (monotonic clock, or the manual clock's value).
uint64_t ClockNanoseconds();

// Switches to a manual clock that stands at startNanoseconds until advanced.
void UseManualClock(uint64_t startNanoseconds = 0);
// Back to the system's monotonic clock.
void UseRealClock();
bool IsManualClock();
// Moves the manual clock forward (no effect on the real clock).
void AdvanceClock(uint64_t nanoseconds);
void AdvanceClockMilliseconds(double milliseconds);
// Waits, without using the processor, until the clock reads at least `nanoseconds`; a manual clock
// is moved there instead (never back).
void SleepUntil(uint64_t nanoseconds);

// A manual clock for the lifetime of the object (tests), restoring the real clock after.
class ManualClockScope {
public:
    explicit ManualClockScope(uint64_t startNanoseconds = 0) { UseManualClock(startNanoseconds); }
    ~ManualClockScope() { UseRealClock(); }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
};

} // namespace platform
