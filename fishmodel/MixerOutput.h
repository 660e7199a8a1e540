#pragma once
// A frame the animation mixer poses: the track entries bound to it and the pose blended last.

#include "engine/math/PoseKey.h"

#include <cstdint>
#include <string>
#include <vector>

class SceneFrame;

struct MixerOutput {
    struct Binding {
        int32_t track;
        int32_t entry;
    };

    std::string frameName;
    SceneFrame* frame = nullptr; // not owned; its local matrix is written
    std::vector<Binding> bindings;
    PoseKey pose;
    bool posed = false; // pose has been written into frame since the last rebind
};
