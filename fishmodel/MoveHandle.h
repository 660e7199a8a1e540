#pragma once
// The three-arm move handle of a box gizmo: it sits on the selected corner, and dragging one of
// its arms moves the handle along that arm's axis.

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

struct MoveHandle {
    // No grab.
    static constexpr int kNoAxis = 3;

    MoveHandle();

    // Row a of the matrix, made unit length: the direction arm a moves along.
    Vector3 Axis(int axis) const;
    // Arm a as it is hit: 10 x scale long from the handle's origin outward, scale thick.
    BoundingBox HitBox(int axis) const;
    // Arm a as it is drawn: 5 x scale long, scale thick.
    BoundingBox DrawBox(int axis) const;

    Matrix4 matrix; // the handle's place (rotation rows, position in row 3)
    BoundingBox arms[3];
    float scale = 1.0f;
    bool grabbed = false;
    int axis = kNoAxis;
    Vector3 position {0, 0, 0};
    float grabX = 0.0f, grabY = 0.0f;
    Vector3 grabPosition {0, 0, 0};
};
