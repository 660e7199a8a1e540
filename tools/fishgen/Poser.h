#pragma once
// Poses a skinned model the way the program will: each frame's local pose from an animation set (or
// its bind translation), a sideways wave laid over the spine frames as the simulated spine would
// bend them, the frames combined from the root, and every vertex moved by its weighted bones. The
// contact sheet draws fish mid-stroke with it, so that skin weights and swim cycles can be seen.

#include "tools/fishgen/FishModel.h"

#include <string>
#include <vector>

namespace fishgen {

// seconds into the set; sway in radians per spine frame (0: the spine keeps its bind pose);
// spine lists the spine frames from the head.
FishModel PosedModel(const FishModel& model, const AnimSet* set, float seconds, float sway,
    const std::vector<std::string>& spine);

} // namespace fishgen
