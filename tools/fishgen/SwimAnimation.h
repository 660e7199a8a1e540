#pragma once
// The animation sets of a species. Set "A", the swim cycle, is a wave travelling from head to tail
// over the fin and jaw bones (and over the spine frames too when the model has only three, so that
// its body bends without a simulated spine); the fins flutter on top. Two further sets, a slow
// hover and a quick dart, are the sets the sequencer may register after it.

#include "tools/fishgen/FishBuilder.h"
#include "tools/fishgen/SceneWriter.h"
#include "tools/fishgen/Species.h"

#include <vector>

namespace fishgen {

// "Swim", "Hover" and "Dart", in that order.
std::vector<AnimSet> MakeSwimSets(const Species& species, const BuiltFish& fish);

// The ".anim" blocks of a species: "Swim" (holding firstBlockSets sets) and, with two blocks,
// "Dart".
std::vector<AnimBlock> MakeAnimBlocks(const Species& species, const BuiltFish& fish);

// The same cycle as AnimationSet objects inside the scene, each track with another key form, and a
// BinaryAnimationBlock of two sets beside it.
SceneExtras MakeSceneAnimation(const Species& species, const BuiltFish& fish);

// The length of set "A" in seconds (its last key), as the program computes it.
double SwimPeriod(const std::vector<AnimSet>& sets);

} // namespace fishgen
