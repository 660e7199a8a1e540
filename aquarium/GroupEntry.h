#pragma once
// Where a new fish group enters the view and how each of its fish is placed: beside the camera,
// just out of sight, or along the way the camera moves, always between the floor and the surface.
//
// The view V is a camera with the real camera's projection, position and forward axis and no roll;
// its placement M has right in row 0, up in row 1, forward in row 2 and the position in row 3.

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

class SceneCamera;

// The entry sides.
enum EntrySide { kEntryLeft = 0, kEntryRight = 1, kEntryAbove = 2, kEntryBelow = 3, kEntryFarAhead = 4 };

// V of the camera: its projection, its position and its forward axis with the world's up.
void MakeEntryView(const SceneCamera& camera, Matrix4& placement, Matrix4& projection);
// A point margin beyond the edge of the view on the side, depth ahead, spread up the side (left,
// right) or across it (above, below); far ahead it lies margin beyond 0.9 of the far plane. Any
// other side gives the point depth ahead.
Vector3 EntryPointOnSide(
    const Matrix4& placement, const Matrix4& projection, int side, float depth, float spread, float margin);
// The side the camera moves towards (velocity; its forward when it stands still), nearer for a
// sideways move, far ahead for a long fish or a straight move; then kept between floor and
// surface.
Vector3 EntryPointAlong(
    const Matrix4& placement, const Matrix4& projection, const Vector3& velocity, float length, float margin);
// y kept at least max(m, 100) below the surface and above the floor (-1200); -600 when the fish is
// too big for the water.
Vector3 ClampHeight(const Vector3& point, float m);
// A fish of length L near P (within L across, L / 2 up and down), level, facing F.
Matrix4 MakeEntryMatrix(const Vector3& P, const Vector3& F, float L);
