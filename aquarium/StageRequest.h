#pragma once
// Where a school member that strayed is sent back to: through the waypoints in order, then to
// within radius of the provider's target; arrived (may be empty) is told when it gets there.

#include "aquarium/TargetProvider.h"
#include "engine/io/SceneClock.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "engine/math/WeakHandle.h"

#include <vector>

struct StageRequest {
    StrongHandle<TargetProvider> provider;
    float radius = 0;
    std::vector<Vector3> waypoints;
    WeakHandle<ClockCallback> arrived;
};
