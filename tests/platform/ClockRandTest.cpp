/*
 * Checks the platform's C rand and Windows clock functions. rand must give a fixed sequence for
 * seed 1, repeat for the same seed and stay within 15 bits. A manual clock, active while a
 * ManualClockScope lives, drives QueryPerformanceCounter, timeGetTime, GetTickCount and Sleep from
 * one nanosecond count, wraps the millisecond counters at 2^32 and only moves forward in
 * SleepUntil. The last test requires that no manual clock is active, so each scope must end with
 * its own test.
 */
#include "platform/win32/ClockControl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

TEST(Rand, ClassicFifteenBitSequence)
{
    srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(rand(), value);
    EXPECT_EQ(RAND_MAX, 32767);

    srand(12345);
    const int first = rand();
    srand(12345);
    EXPECT_EQ(rand(), first);
}

TEST(Rand, StaysInFifteenBits)
{
    srand(7);
    std::set<int> seen;
    for (int i = 0; i < 100000; ++i) {
        const int value = rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        seen.insert(value);
    }
    // 100000 draws must hit more than 30000 of the 32768 possible values.
    EXPECT_GT(seen.size(), 30000u);
}

TEST(Clock, ManualClockDrivesEveryCounter)
{
    platform::ManualClockScope clock(5000000000ULL); // 5 s
    LARGE_INTEGER frequency, count;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    // Five seconds of nanoseconds gives a count of 5 whatever frequency the counter reports.
    EXPECT_EQ(count.QuadPart / frequency.QuadPart, 5);
    EXPECT_EQ(timeGetTime(), 5000u);
    EXPECT_EQ(GetTickCount(), 5000u);

    Sleep(250); // advances the manual clock instead of blocking
    EXPECT_EQ(timeGetTime(), 5250u);
    platform::AdvanceClockMilliseconds(0.5);
    LARGE_INTEGER later;
    QueryPerformanceCounter(&later);
    // 250 ms of Sleep plus 0.5 ms gives 250.5 ms, which is 250500000 counter ticks, so the counter
    // advances by one each nanosecond.
    EXPECT_EQ(later.QuadPart - count.QuadPart, 250500000LL);
}

TEST(Clock, SleepUntilMovesAManualClockForwardOnly)
{
    platform::ManualClockScope clock(5000000000ULL);
    platform::SleepUntil(5000000123ULL);
    EXPECT_EQ(platform::ClockNanoseconds(), 5000000123ULL);
    platform::SleepUntil(4000000000ULL); // already past
    EXPECT_EQ(platform::ClockNanoseconds(), 5000000123ULL);
}

TEST(Clock, MillisecondCountersWrapLikeWindows)
{
    const uint64_t wrapMs = 1ULL << 32;
    // Ten milliseconds before 2^32 ms, so timeGetTime reads 0xFFFFFFF6 and 20 ms later wraps to
    // 10.
    platform::ManualClockScope clock((wrapMs - 10) * 1000000ULL);
    const DWORD before = timeGetTime();
    EXPECT_EQ(before, 0xFFFFFFF6u);
    Sleep(20);
    const DWORD after = timeGetTime();
    EXPECT_EQ(after, 10u);
    EXPECT_EQ(static_cast<DWORD>(after - before), 20u); // unsigned difference survives the wrap
}

TEST(Clock, RealClockIsMonotonic)
{
    ASSERT_FALSE(platform::IsManualClock());
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    Sleep(2);
    QueryPerformanceCounter(&b);
    // 2 ms must show as at least 2000000 ticks, the nanosecond counter seen under the manual
    // clock.
    EXPECT_GE(b.QuadPart - a.QuadPart, 2000000LL);
}
