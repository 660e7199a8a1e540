#pragma once
// A fish's forward speed easing towards a target over a set time: at each step the speed moves by
// the share of the ramp that has passed, so it meets the target exactly when the ramp ends.

#include "engine/math/IntervalTimer.h"

struct SpeedRamp {
    IntervalTimer timer;
    float value = 0; // current speed
    float target = 0;

    bool Running() const { return timer.elapsed < timer.limit; }
    // One step of dt; nothing once the ramp has ended. The speed never goes below 0.
    void Step(float dt);
};
