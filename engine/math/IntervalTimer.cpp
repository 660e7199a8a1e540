/*
 * Advances the timer and clamps an overshoot: elapsed 0.9, limit 1 and dt 0.3 leave elapsed at 1
 * and return false.
 */
#include "engine/math/IntervalTimer.h"

bool IntervalTimer::Advance(double dt)
{
    if (elapsed >= limit)
        return false;
    elapsed += dt;
    if (elapsed <= limit)
        return true;
    elapsed = limit;
    return false;
}
