#pragma once
// A shipped species read the way the model set-up reads it, for the body and animation tests: the
// frame tree of its X scene, the sets of its ".anim" entry (the first set of each block, named
// after the block; the X scene's own sets when there is no ".anim") and the intervals of its
// ".time" entry. From the install folder the build made.

#include "engine/math/StrongHandle.h"
#include "engine/render/MeshFrame.h"
#include "fishmodel/AnimationSetList.h"
#include "fishmodel/SpeedInterval.h"

#include <memory>
#include <string>
#include <vector>

namespace tmtest {

struct SpeciesModel {
    StrongHandle<MeshFrame> root;
    std::unique_ptr<AnimationSetList> sets;
    std::vector<kiv::sev::SpeedInterval> intervals;
};

// "<build>/install/fish/<stem>.kmf" (for example "KQ1100").
std::string SpeciesPackPath(const std::string& stem);

// False (with a test failure) when the pack or its scene cannot be read.
bool LoadSpecies(const std::string& stem, SpeciesModel& out);

} // namespace tmtest
