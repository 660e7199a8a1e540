#pragma once
// Counts elapsed seconds up to a limit and stops there.

struct IntervalTimer {
    double elapsed = 0;
    double limit = 0;

    IntervalTimer() = default;
    IntervalTimer(double elapsed_, double limit_) : elapsed(elapsed_), limit(limit_) { }

    // Back to 0; the limit stays.
    void Reset() { elapsed = 0; }
    // Adds dt. True while the timer is still running afterwards (elapsed at or below the limit);
    // false once it has run out: elapsed is then clamped to the limit, and a timer that had already
    // run out adds nothing.
    bool Advance(double dt);
    bool Expired() const { return elapsed >= limit; }
};
