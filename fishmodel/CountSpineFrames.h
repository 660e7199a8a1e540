#pragma once
// How many spine frames a model has: "S01", "S02" ... present in the frame tree before the first
// missing one, at most 20. Four or more make a spine fish.

#include <cstdint>

class SceneFrame;

constexpr int32_t kMaxSpineFrames = 20;

int32_t CountSpineFrames(SceneFrame* root);
