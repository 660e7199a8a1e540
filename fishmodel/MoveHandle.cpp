/*
 * Gives a box gizmo's move handle its three arms and places them. The constructor makes each arm a
 * unit cube centred on the origin. HitBox and DrawBox stretch arm a along axis a through ArmBox,
 * and the hit box reaches twice as far as the drawn one. Axis reads each arm's direction from the
 * handle's matrix.
 */
#include "fishmodel/MoveHandle.h"

namespace {

// A unit arm box stretched to length along its axis and thickness across, starting at the origin.
BoundingBox ArmBox(const BoundingBox& unit, int axis, float length, float thickness)
{
    BoundingBox box;
    for (int a = 0; a < 3; ++a) {
        const float low = unit.min.Component(a);
        const float high = unit.max.Component(a);
        float& outLow = a == 0 ? box.min.x : (a == 1 ? box.min.y : box.min.z);
        float& outHigh = a == 0 ? box.max.x : (a == 1 ? box.max.y : box.max.z);
        if (a == axis) {
            // From the origin outward.
            outLow = 0.0f;
            // The unit cube spans 1 along the axis, so the arm runs from 0 to length. For example,
            // scale 2 gives a hit arm from 0 to 20 and a drawn arm from 0 to 10.
            outHigh = (high - low) * length;
        } else {
            // Across the axis, the unit bounds of -0.5..0.5 times thickness keep the arm centred
            // and scale wide.
            outLow = low * thickness;
            outHigh = high * thickness;
        }
    }
    return box;
}

} // namespace

MoveHandle::MoveHandle()
{
    for (BoundingBox& arm : arms)
        arm = BoundingBox(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
}

Vector3 MoveHandle::Axis(int a) const
{
    Vector3 row = matrix.Row(a);
    // Normalizing drops any scale held in the matrix rows, so Axis gives only a direction.
    row.Normalize();
    return row;
}

BoundingBox MoveHandle::HitBox(int a) const
{
    return ArmBox(arms[a], a, 10.0f * scale, scale);
}

BoundingBox MoveHandle::DrawBox(int a) const
{
    return ArmBox(arms[a], a, 5.0f * scale, scale);
}
