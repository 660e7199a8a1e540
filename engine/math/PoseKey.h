#pragma once
// A pose: scale, then rotation, then translation. 40 bytes, the layout of the animation files'
// key records.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

struct Matrix4;

struct PoseKey {
    Vector3 scale {1, 1, 1};
    Quaternion rotation;
    Vector3 position;

    // The rotation matrix with rows 0, 1, 2 scaled by scale x, y, z and row 3 = (position, 1).
    bool ToMatrix(Matrix4& out) const;
    // Scale from the lengths of rows 0-2, position from row 3, rotation from the rows divided by
    // their lengths.
    PoseKey& FromMatrix(const Matrix4& m);
    // Scale and position straight-line, rotation by Quaternion::Slerp.
    PoseKey& Interpolate(const PoseKey& a, const PoseKey& b, float t);
};

static_assert(sizeof(PoseKey) == 40, "PoseKey is stored as 40 bytes");
