/*
 * Eases the ramp's speed towards its target by the share of the ramp that has passed, never below
 * zero.
 */
#include "fishmodel/SpeedRamp.h"

#include <algorithm>

void SpeedRamp::Step(float dt)
{
    if (timer.elapsed >= timer.limit)
        return;
    timer.elapsed = std::min(timer.elapsed + dt, timer.limit);
    const float f = static_cast<float>(timer.elapsed / timer.limit);
    value = (1 - f) * value + f * target;
    if (value < 0)
        value = 0;
}
