#pragma once
// A scripted course a fish body follows in place of its own swimming: asked every frame for the
// current pose, it also tells whether it has finished and how fast it moves. Shared through RefPtr
// between the behaviour that builds it and the body that follows it.

#include "engine/math/PoseKey.h"
#include "engine/math/Vector3.h"

#include <d3d9.h>

class MotionPath {
public:
    virtual ~MotionPath() = default;
    // The pose for now; the pointer stays valid until the next call.
    virtual const PoseKey* Update() = 0;
    virtual bool IsFinished() = 0;
    // World units per second.
    virtual const Vector3* GetVelocity() = 0;
    virtual void Draw(IDirect3DDevice9* device) = 0;
};
