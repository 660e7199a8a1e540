#pragma once
// One key of an animation track: its time in ticks of 1/4800 s and the pose (scale, rotation
// x y z w, position). 44 bytes, the layout of the animation entries and of SRTKeys.

#include "engine/math/PoseKey.h"

#include <cstdint>

struct AnimationKey {
    uint32_t time = 0;
    PoseKey pose;
};

static_assert(sizeof(AnimationKey) == 44, "animation keys are stored as 44 bytes");
