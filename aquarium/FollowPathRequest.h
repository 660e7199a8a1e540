#pragma once
// What a fish is to follow: a prepared motion path for its body, and whom to tell each frame of it
// and when it has finished (either may be empty).

#include "engine/io/SceneClock.h"
#include "engine/math/RefPtr.h"
#include "engine/math/WeakHandle.h"
#include "fishmodel/MotionPath.h"

struct FollowPathRequest {
    RefPtr<MotionPath> path;
    WeakHandle<ClockCallback> perFrame;
    WeakHandle<ClockCallback> onEnd;
};
