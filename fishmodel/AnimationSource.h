#pragma once
// Anything that can pose the frames of a fish model: a keyed clip set, the body's transform
// node, the simulated spine, a scripted path track. The animation mixer sees only this: which
// entry of a source belongs to a frame name, and that entry sampled at a time. Sources are shared
// through RefPtr; the last reference destroys the source.

#include "engine/math/PoseKey.h"

#include <cstdint>

class AnimationSource {
public:
    virtual ~AnimationSource() = default;

    // Number of entries.
    virtual int32_t Count() = 0;
    // The entry for the frame name, -1 when the source has nothing for that frame.
    virtual int32_t IndexOf(const char* frameName) = 0;
    // Entry index posed at time (seconds); false when it has no pose.
    virtual bool Sample(PoseKey& out, int32_t index, double time) = 0;
    // Length in seconds.
    virtual double Duration() = 0;
};
