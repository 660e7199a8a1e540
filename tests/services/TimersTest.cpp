/*
 * Tests AppTimer's commands and FrameTimer's frame step and rate under platform::ManualClockScope,
 * whose clock Sleep moves forward by exactly the time asked for, as the exact expected values
 * show. AppTimer keeps one shared state across calls, so the steps of the first test depend on
 * their order.
 */
#include "services/AppTimer.h"
#include "services/FrameTimer.h"

#include "platform/win32/ClockControl.h"

#include <windows.h>

#include <gtest/gtest.h>

TEST(AppTimer, StoppedSpansAreLeftOut)
{
    // The clock starts at 1 s so that absolute time and application time differ: after Reset and
    // 0.5 s, application time is 0.5 and absolute time is 1.5.
    platform::ManualClockScope clock(1000000000ULL); // 1 s
    EXPECT_EQ(AppTimer(TimerReset), 0.0);
    Sleep(500);
    EXPECT_DOUBLE_EQ(AppTimer(TimerApplication), 0.5);
    EXPECT_DOUBLE_EQ(AppTimer(TimerAbsolute), 1.5);

    // Stop freezes application time while absolute time runs on: 1.5 + 2 = 3.5.
    EXPECT_EQ(AppTimer(TimerStop), 0.0);
    Sleep(2000);
    EXPECT_DOUBLE_EQ(AppTimer(TimerApplication), 0.5) << "held while stopped";
    EXPECT_DOUBLE_EQ(AppTimer(TimerAbsolute), 3.5) << "the clock runs on";
    AppTimer(TimerStop); // a second stop keeps the first stop time
    EXPECT_DOUBLE_EQ(AppTimer(TimerApplication), 0.5);
    // Advance while stopped moves the frozen time 0.1 s ahead: 0.5 becomes 0.6.
    AppTimer(TimerAdvance);
    EXPECT_DOUBLE_EQ(AppTimer(TimerApplication), 0.6);

    AppTimer(TimerStart);
    Sleep(250);
    EXPECT_DOUBLE_EQ(AppTimer(TimerApplication), 0.85)
        << "1.9 s of the stop left out: the 0.1 s advance is kept";
    // Elapsed measures from the last Start or Elapsed query. It gives 0.25 first, then only the
    // 0.1 s since that query.
    EXPECT_DOUBLE_EQ(AppTimer(TimerElapsed), 0.25) << "elapsed counts from the start";
    Sleep(100);
    EXPECT_DOUBLE_EQ(AppTimer(TimerElapsed), 0.1);

    Sleep(50);
    // Application time goes on from 0.85 through the 0.1 s and the 0.05 s sleeps to 1.0.
    AppTimer(TimerStart); // running: only the last query moves
    EXPECT_DOUBLE_EQ(AppTimer(TimerApplication), 1.0);
    EXPECT_DOUBLE_EQ(AppTimer(TimerElapsed), 0.0);
    // A command outside the known ones returns -1.
    EXPECT_EQ(AppTimer(static_cast<TimerCommand>(7)), -1.0);
}

TEST(FrameTimer, StepIsClampedAndFpsMeasuredPerSecond)
{
    platform::ManualClockScope clock(0);
    FrameTimer timer;
    ASSERT_TRUE(timer.HasPerformanceCounter());
    timer.Start(60);
    EXPECT_DOUBLE_EQ(timer.FrameStep(), 1.0 / 60);

    Sleep(5);
    // Only 5 ms have passed since Start, so the frame is not counted and the step stays 1/60.
    // LastDuration still reports the 0.005 s.
    EXPECT_FALSE(timer.Tick(0.01)) << "not yet past the minimum interval";
    EXPECT_DOUBLE_EQ(timer.LastDuration(), 0.005);
    EXPECT_DOUBLE_EQ(timer.FrameStep(), 1.0 / 60);
    Sleep(15);
    EXPECT_TRUE(timer.Tick(0.01));
    EXPECT_DOUBLE_EQ(timer.FrameStep(), 0.02);
    Sleep(250);
    EXPECT_TRUE(timer.Tick(0.01));
    EXPECT_DOUBLE_EQ(timer.FrameStep(), 0.1) << "a long frame counts as 0.1 s";
    EXPECT_DOUBLE_EQ(timer.FramesPerSecond(), 60.0) << "no window has ended yet";
    // Frames are counted at 0.02, 0.27, 0.52, 0.77 and 1.02 s. The first window closes once at
    // least 1 s has passed, which gives 5 / 1.02.
    for (int i = 0; i < 3; ++i) {
        Sleep(250);
        timer.Tick(0);
    }
    EXPECT_DOUBLE_EQ(timer.FramesPerSecond(), 5.0 / 1.02) << "five frames in the first 1.02 s";
    EXPECT_DOUBLE_EQ(timer.TotalTime(), 1.02);

    // A rate below 1 is raised to 1 frame a second, so the step becomes 1.0.
    timer.Start(0.5);
    EXPECT_DOUBLE_EQ(timer.FrameStep(), 1.0) << "at least one frame per second";
}

TEST(FrameTimer, ProgramHasOneGlobal)
{
    EXPECT_TRUE(g_FrameTimer.HasPerformanceCounter());
}
