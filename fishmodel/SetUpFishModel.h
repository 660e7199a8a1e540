#pragma once
// Turns one model source (a model package or a loose X file) into everything a live fish needs:
// its attributes from ".att", its mesh nodes with a material, the frame tree, the animation
// player and the motion body (with its speed windows from ".time").
//
// A model with one skinned mesh animates its own frames: four spine frames or more make a spine
// body, fewer a rigid body. A model without a skinned mesh is loaded as one rigid mesh and gets a
// procedural spine and a spine body.

#include "engine/math/StrongHandle.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/ModelAnimator.h"
#include "fishmodel/ModelMeshList.h"
#include "fishmodel/RigidFishBody.h"

#include <d3d9.h>

#include <memory>

class DataSource;

// True when a model was built. False when the X scene gives no mesh node or no frames, holds more
// than one skinned mesh, or its rigid mesh cannot be loaded or given a spine; the attributes are
// handed out all the same, nothing else is. The body keeps a plain pointer to the attributes and
// must not outlive them.
bool SetUpFishModel(DataSource& source, StrongHandle<FishAttributes>& attributesOut,
    StrongHandle<ModelAnimator>& animatorOut, IDirect3DDevice9* device,
    std::unique_ptr<RigidFishBody>& bodyOut, ModelMeshList& meshesOut);
