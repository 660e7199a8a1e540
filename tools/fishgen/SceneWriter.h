#pragma once
// The X scene of a fish model ("<stem>.x"): the frame tree under "Scene_Root" with the mesh in its
// frame (normals, texture coordinates, materials, skin weights), plus, for a model whose animation
// lives inside the scene, AnimationSet objects (key types 0, 1, 2 and 4 and SRTKeys), top-level
// BinaryAnimationBlock objects, a second top-level frame and a mesh outside every frame.

#include "tools/fishgen/FishModel.h"

#include <string>
#include <vector>

namespace fishgen {

// How a track of an AnimationSet inside the scene stores its keys.
enum class XKeyForm {
    Separate, // AnimationKey objects of type 0 (rotation), 1 (scale) and 2 (position)
    Matrix, // one AnimationKey of type 4
    Srt, // one SRTKeys object
};

struct XAnimTrack {
    AnimTrack track;
    XKeyForm form = XKeyForm::Separate;
};

struct XAnimSet {
    std::string name;
    std::vector<XAnimTrack> tracks;
};

struct AnimBlock {
    std::string name;
    std::vector<AnimSet> sets; // the first set is the one a model loader keeps
};

// What a scene holds besides the model itself.
struct SceneExtras {
    std::vector<XAnimSet> animationSets;
    std::vector<AnimBlock> blocks;
    std::string secondFrame; // a further top-level frame, empty for none
    Vec3 secondFrameTranslation;
    bool looseMesh = false; // a small mesh outside every frame
};

std::string WriteScene(const FishModel& model, const SceneExtras& extras = SceneExtras());

} // namespace fishgen
