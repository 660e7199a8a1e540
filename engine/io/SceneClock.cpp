#include "engine/io/SceneClock.h"

#include <mmsystem.h>
#include <profileapi.h>

#include <algorithm>

SceneClock& SceneClock::Instance()
{
    static SceneClock clock;
    return clock;
}

SceneClock::SceneClock() : SceneClock(true) { }

SceneClock::SceneClock(bool useCounter)
{
    LARGE_INTEGER frequency;
    usesCounter_ = useCounter && QueryPerformanceFrequency(&frequency) == 1 && frequency.QuadPart > 0;
    if (usesCounter_)
        counterPeriod_ = 1.0 / static_cast<double>(frequency.QuadPart);
    Start(30.0);
}

uint64_t SceneClock::Milliseconds()
{
    // timeGetTime wraps after 2^32 ms (49.7 days); the unsigned difference of two readings is right
    // across the wrap, so the clock keeps counting forward instead of jumping back weeks.
    const uint32_t now = timeGetTime();
    milliseconds_ += static_cast<uint32_t>(now - lastMilliseconds_);
    lastMilliseconds_ = now;
    return milliseconds_;
}

void SceneClock::Start(double rate)
{
    rate_ = rate;
    dt_ = smoothedDt_ = 1.0 / rate;
    if (usesCounter_) {
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        startCount_ = count.QuadPart;
    } else {
        lastMilliseconds_ = timeGetTime();
        milliseconds_ = lastMilliseconds_;
        startSeconds_ = milliseconds_ * 0.001;
    }
    time_ = 0;
    callbacks_.clear();
}

double SceneClock::Now()
{
    if (usesCounter_) {
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        lastReading_ = count.QuadPart * counterPeriod_;
        return (count.QuadPart - startCount_) * counterPeriod_;
    }
    const uint64_t milliseconds = Milliseconds();
    lastReading_ = milliseconds * 0.001;
    return milliseconds * 0.001 - startSeconds_;
}

bool SceneClock::Tick(double threshold)
{
    const double now = Now();
    const double elapsed = now - time_;
    if (!(elapsed > threshold))
        return false;
    dt_ = elapsed;
    smoothedDt_ = 0.8 * smoothedDt_ + 0.2 * std::min(elapsed, 0.1);
    time_ = now;
    rate_ = 1.0 / elapsed;
    absoluteTime_ = lastReading_;
    RunDueCallbacks();
    return true;
}

bool SceneClock::Schedule(double due, const WeakHandle<ClockCallback>& callback)
{
    return callbacks_.emplace(due, callback).second;
}

void SceneClock::RunDueCallbacks()
{
    // Entries are taken out of the map before they fire, so a callback may schedule others (or
    // restart the clock) without pulling the map from under the walk. Expired entries ahead of the
    // first pending one go without looking at their time.
    while (!callbacks_.empty()) {
        auto entry = callbacks_.begin();
        StrongHandle<ClockCallback> callback;
        if (entry->second.IsValid()) {
            if (entry->first >= time_)
                return;
            entry->second.Lock(callback);
        }
        callbacks_.erase(entry);
        if (callback)
            callback->Fire(this);
    }
}
