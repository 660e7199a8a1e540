/*
 * Tests SceneClock against a manually driven platform clock: ManualClockScope fixes the time
 * source and AdvanceClock moves it, so every Tick sees an exact elapsed interval. The
 * parameterised tests run once with the counter source and once with the millisecond source. The
 * others cover the millisecond counter's wrap, scheduled callbacks fired in due order and dropped
 * once their owner is gone, callbacks that schedule or restart from inside Fire, and the shared
 * Instance.
 */
#include "engine/io/SceneClock.h"
#include "platform/win32/ClockControl.h"

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
namespace scene_clock_test {

// The manual clock is driven in nanoseconds, so 5000 * kMs starts it at 5 s; that is why
// GetAbsoluteTime reads 5.02 after 20 ms.
const uint64_t kMs = 1000000; // nanoseconds

class SceneClockTest : public testing::TestWithParam<bool> {
protected:
    platform::ManualClockScope manual {5000 * kMs};
};

// Logs its id on each Fire, then runs onFire if one is set, so a test can act on the clock from
// inside a callback.
struct Recorder : ClockCallback {
    explicit Recorder(std::vector<int>* log, int id) : log(log), id(id) { }
    void Fire(SceneClock* clock) override
    {
        log->push_back(id);
        if (onFire)
            onFire(clock);
    }
    // Not owned; the vector must outlive the recorder.
    std::vector<int>* log;
    int id;
    std::function<void(SceneClock*)> onFire;
};

TEST_P(SceneClockTest, StartsAtTheNominalRate)
{
    SceneClock clock(GetParam());
    EXPECT_EQ(clock.UsesCounter(), GetParam());
    EXPECT_EQ(clock.GetTime(), 0);
    EXPECT_DOUBLE_EQ(clock.GetDt(), 1.0 / 30);
    EXPECT_DOUBLE_EQ(clock.GetSmoothedDt(), 1.0 / 30);
    EXPECT_DOUBLE_EQ(clock.GetRate(), 30);
}

TEST_P(SceneClockTest, TicksOnlyPastTheThresholdAndSmoothsTheStep)
{
    SceneClock clock(GetParam());
    platform::AdvanceClock(10 * kMs);
    // The step must strictly exceed the threshold. The 10 ms are not lost: the next tick, after
    // another 10 ms, sees 20 ms.
    EXPECT_FALSE(clock.Tick(0.01)); // exactly the threshold is not enough
    EXPECT_EQ(clock.GetTime(), 0);
    EXPECT_DOUBLE_EQ(clock.GetDt(), 1.0 / 30);

    platform::AdvanceClock(10 * kMs);
    ASSERT_TRUE(clock.Tick(0.01));
    EXPECT_NEAR(clock.GetTime(), 0.02, 1e-12);
    EXPECT_NEAR(clock.GetDt(), 0.02, 1e-12);
    EXPECT_NEAR(clock.GetRate(), 50, 1e-6);
    // Smoothed step = 0.8 x old + 0.2 x dt = 0.8/30 + 0.2 x 0.02, about 0.03067.
    double smoothed = 0.8 / 30 + 0.2 * 0.02;
    EXPECT_NEAR(clock.GetSmoothedDt(), smoothed, 1e-12);
    EXPECT_NEAR(clock.GetAbsoluteTime(), 5.02, 1e-9);

    // A stall of two seconds moves the smoothed step by no more than 0.2 x 0.1.
    platform::AdvanceClock(2000 * kMs);
    ASSERT_TRUE(clock.Tick(0.01));
    EXPECT_NEAR(clock.GetDt(), 2.0, 1e-12);
    // The raw step and the rate take the full stall: 1 / 2 s = 0.5 per second.
    EXPECT_NEAR(clock.GetRate(), 0.5, 1e-12);
    // The stalled step counts as 0.1 in the average, giving 0.8 x 0.03067 + 0.02, about 0.0445.
    smoothed = 0.8 * smoothed + 0.02;
    EXPECT_NEAR(clock.GetSmoothedDt(), smoothed, 1e-12);
    EXPECT_NEAR(clock.GetTime(), 2.02, 1e-12);

    // Start resets the time to 0 and seeds the smoothed step at 1/60.
    clock.Start(60);
    EXPECT_EQ(clock.GetTime(), 0);
    EXPECT_DOUBLE_EQ(clock.GetSmoothedDt(), 1.0 / 60);
}

// testing::Bool supplies false and true, so each TEST_P runs with both time sources.
INSTANTIATE_TEST_SUITE_P(CounterAndMilliseconds, SceneClockTest, testing::Bool());

TEST(SceneClock, MillisecondClockKeepsCountingAcrossTheWrap)
{
    // timeGetTime wraps after 2^32 ms (49.7 days of uptime).
    platform::ManualClockScope manual(((1ULL << 32) - 1500) * kMs);
    SceneClock clock(false);
    ASSERT_FALSE(clock.UsesCounter());
    for (int frame = 1; frame <= 100; ++frame) {
        platform::AdvanceClock(30 * kMs);
        ASSERT_TRUE(clock.Tick(0.01)) << "frame " << frame;
        ASSERT_NEAR(clock.GetTime(), frame * 0.03, 1e-9);
        ASSERT_NEAR(clock.GetDt(), 0.03, 1e-9);
    }
    EXPECT_LT(timeGetTime(), 2000u); // the wrap did happen
}

TEST(SceneClock, RunsCallbacksDueStrictlyBeforeTheNewTime)
{
    platform::ManualClockScope manual;
    SceneClock clock;
    std::vector<int> log;
    StrongHandle<ClockCallback> early(new Recorder(&log, 1));
    StrongHandle<ClockCallback> atTick(new Recorder(&log, 2));
    StrongHandle<ClockCallback> late(new Recorder(&log, 3));
    platform::AdvanceClock(100 * kMs);
    const double now = clock.Now(); // what the next tick will read: the clock stands still
    {
        // Once this block ends, the clock holds only a weak handle to a destroyed callback;
        // Schedule still accepts it.
        StrongHandle<ClockCallback> expired(new Recorder(&log, 4));
        EXPECT_TRUE(clock.Schedule(now - 0.09, WeakHandle<ClockCallback>(expired)));
    }
    EXPECT_TRUE(clock.Schedule(now - 0.05, WeakHandle<ClockCallback>(early)));
    EXPECT_TRUE(clock.Schedule(now, WeakHandle<ClockCallback>(atTick)));
    EXPECT_TRUE(clock.Schedule(now + 0.4, WeakHandle<ClockCallback>(late)));
    EXPECT_FALSE(clock.Schedule(now, WeakHandle<ClockCallback>(early))); // due time taken

    // Only due times strictly before the new time run: early at now - 0.05 fires, the dead handle
    // is dropped, and atTick, due exactly now, stays.
    ASSERT_TRUE(clock.Tick(0.01));
    EXPECT_EQ(clock.GetTime(), now);
    EXPECT_EQ(log, std::vector<int>({1})); // the expired one went silently; the one due now waits
    // Two remain: atTick and late; the dropped entry no longer counts.
    EXPECT_EQ(clock.PendingCallbacks(), 2u);

    // After another second both remaining due times lie before the new time, and they fire in
    // due-time order, 2 then 3.
    platform::AdvanceClock(1000 * kMs);
    ASSERT_TRUE(clock.Tick(0.01));
    EXPECT_EQ(log, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(clock.PendingCallbacks(), 0u);
}

TEST(SceneClock, CallbackMayScheduleOrRestartWhileFiring)
{
    platform::ManualClockScope manual;
    SceneClock clock;
    std::vector<int> log;
    auto* first = new Recorder(&log, 1);
    StrongHandle<ClockCallback> firstHandle(first);
    StrongHandle<ClockCallback> second(new Recorder(&log, 2));
    first->onFire = [&](SceneClock* c) { c->Schedule(5.0, WeakHandle<ClockCallback>(second)); };
    // Due at 0.0, strictly before the tick's 0.05, so it fires on this tick; its onFire adds
    // second, due at 5.0.
    clock.Schedule(0.0, WeakHandle<ClockCallback>(firstHandle));
    platform::AdvanceClock(50 * kMs);
    ASSERT_TRUE(clock.Tick(0.01));
    EXPECT_EQ(log, std::vector<int>({1}));
    EXPECT_EQ(clock.PendingCallbacks(), 1u);

    auto* restarting = new Recorder(&log, 3);
    StrongHandle<ClockCallback> restartingHandle(restarting);
    // Start called from inside Fire empties the queue (second, due at 5.0, disappears) and the
    // time stays at 0 after the tick.
    restarting->onFire = [](SceneClock* c) { c->Start(30); };
    clock.Schedule(0.01, WeakHandle<ClockCallback>(restartingHandle));
    platform::AdvanceClock(50 * kMs);
    ASSERT_TRUE(clock.Tick(0.01));
    EXPECT_EQ(log, std::vector<int>({1, 3}));
    EXPECT_EQ(clock.PendingCallbacks(), 0u);
    EXPECT_EQ(clock.GetTime(), 0);
}

TEST(SceneClock, InstanceIsOneClock)
{
    // Every call returns one object, and it uses the counter source.
    EXPECT_EQ(&SceneClock::Instance(), &SceneClock::Instance());
    EXPECT_TRUE(SceneClock::Instance().UsesCounter());
}

} // namespace scene_clock_test
} // namespace
