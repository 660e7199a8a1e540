/*
 * Box support point: each coordinate takes its half extent, with the sign of that direction
 * component.
 */
#include "engine/collide/BoxShape.h"

void BoxShape::Support(Vector3& out, const Vector3& direction) const
{
    out = Vector3(direction.x < 0 ? -half_.x : half_.x, direction.y < 0 ? -half_.y : half_.y,
        direction.z < 0 ? -half_.z : half_.z);
}
