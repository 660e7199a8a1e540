#pragma once
// The one time base of the 3D scene. The world's frame update asks it to Tick; everything that
// moves reads its scene time and its smoothed frame step instead of measuring time itself. It
// also runs callbacks keyed by due time (scene seconds) once the clock has passed them.
//
// Time comes from the platform's replaceable clock (the performance counter, or timeGetTime where
// there is no counter), so a test that steps the manual clock steps the scene exactly.

#include "engine/math/WeakHandle.h"

#include <cstdint>
#include <map>

class SceneClock;

class ClockCallback {
public:
    virtual ~ClockCallback() = default;
    virtual void Fire(SceneClock* clock) = 0;
};

class SceneClock {
public:
    // The program's clock, made on first use and destroyed at exit.
    static SceneClock& Instance();

    // A clock on the performance counter when there is one, else on timeGetTime; started at 30
    // frames per second. useCounter false forces the millisecond clock.
    SceneClock();
    explicit SceneClock(bool useCounter);
    SceneClock(const SceneClock&) = delete;
    SceneClock& operator=(const SceneClock&) = delete;

    // Restarts at scene time 0 with dt = smoothedDt = 1 / rate, and forgets every callback.
    void Start(double rate);
    // Seconds since Start; also records the absolute reading.
    double Now();
    // Advances the clock when more than threshold seconds have passed since the last tick, then runs
    // the callbacks that fell due strictly before the new time. False (nothing changed) otherwise.
    bool Tick(double threshold);

    // Schedules a callback at a scene time; the clock holds it weakly, its owner keeps it alive. A
    // due time that already has a callback is refused.
    bool Schedule(double due, const WeakHandle<ClockCallback>& callback);

    double GetTime() const { return time_; }
    double GetSmoothedDt() const { return smoothedDt_; }
    double GetDt() const { return dt_; }
    double GetRate() const { return rate_; }
    double GetAbsoluteTime() const { return absoluteTime_; }
    bool UsesCounter() const { return usesCounter_; }
    std::size_t PendingCallbacks() const { return callbacks_.size(); }

private:
    void RunDueCallbacks();
    // Milliseconds of timeGetTime, carried past its 32-bit wrap.
    uint64_t Milliseconds();

    bool usesCounter_ = false;
    double rate_ = 0;
    double dt_ = 0;
    double smoothedDt_ = 0;
    double absoluteTime_ = 0;
    double time_ = 0;
    int64_t startCount_ = 0;
    double startSeconds_ = 0;
    double counterPeriod_ = 0;
    double lastReading_ = 0;
    uint32_t lastMilliseconds_ = 0;
    uint64_t milliseconds_ = 0;
    std::map<double, WeakHandle<ClockCallback>> callbacks_;
};
