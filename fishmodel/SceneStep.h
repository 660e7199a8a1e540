#pragma once
// The time step of everything that moves in the scene: the scene clock's smoothed frame step, as a
// float.

#include "engine/io/SceneClock.h"

inline float SceneStep()
{
    return static_cast<float>(SceneClock::Instance().GetSmoothedDt());
}
