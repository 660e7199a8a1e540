#pragma once
// What drawing and picking read of a camera: a left-handed perspective projection and the
// camera's placement in the world. The placement (camera-to-world) has the right axis in row 0, up
// in row 1, forward in row 2 and the position in row 3; the view matrix is its inverse, derived
// only when someone reads it after a change. The scene's cameras build on it and set it.

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

class CameraView {
public:
    // Field of view pi/4, aspect 1, near plane 1, far plane 1000; placed at the origin looking
    // along +z.
    CameraView();

    const Matrix4& GetProjection() const { return projection_; }
    const Matrix4& GetPlacement() const { return placement_; }
    // The view matrix, recomputed first when the placement changed since the last read.
    const Matrix4& GetView();
    bool IsDirty() const { return dirty_; }

    Vector3 GetPosition() const { return placement_.Row(3); }
    Vector3 GetRight() const { return placement_.Row(0); }
    Vector3 GetUp() const { return placement_.Row(1); }
    Vector3 GetForward() const { return placement_.Row(2); }

protected:
    Matrix4 projection_;
    Matrix4 placement_;
    bool dirty_ = false;
    Matrix4 view_;
};
