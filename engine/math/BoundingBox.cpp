/*
 * Grows boxes point by point and clips segments against them slab by slab. The clipping keeps the
 * part of the parameter range 0..1 that lies inside all six sides.
 */
#include "engine/math/BoundingBox.h"

#include "engine/math/Matrix4.h"

#include <algorithm>

BoundingBox& BoundingBox::Extend(const Vector3& point)
{
    min = Vector3(std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z));
    max = Vector3(std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z));
    return *this;
}

BoundingBox& BoundingBox::Union(const BoundingBox& other)
{
    // Extending by an empty box's corners would stretch this box to FLT_MAX on every axis, so an
    // empty box is skipped.
    if (other.IsEmpty())
        return *this;
    Extend(other.min);
    return Extend(other.max);
}

namespace {

// One side of a slab in the parametric clipping of the segment p0 + t d, t in 0..1. False when the
// segment misses.
bool ClipSlab(float denominator, float numerator, float& tEnter, float& tExit)
{
    if (denominator == 0.0f)
        return numerator >= 0.0f; // parallel: inside this side or not at all
    const float t = numerator / denominator;
    // A negative denominator means the segment enters through this side, so t can only raise
    // tEnter. A positive one means it leaves, so t can only lower tExit. If the range closes up,
    // it is a miss.
    if (denominator < 0.0f) {
        if (t > tExit)
            return false;
        if (t > tEnter)
            tEnter = t;
    } else {
        if (t < tEnter)
            return false;
        if (t < tExit)
            tExit = t;
    }
    return true;
}

} // namespace

bool BoundingBox::IntersectSegment(const Vector3& p0, const Vector3& p1, SegmentHit* out) const
{
    float tEnter = 0.0f;
    float tExit = 1.0f;
    const float start[3] = {p0.x, p0.y, p0.z};
    const float d[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const float low[3] = {min.x, min.y, min.z};
    const float high[3] = {max.x, max.y, max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // For example, p0.x = -1, p1.x = 3 and a box spanning x 0..2 give d = 4. The entry is at t
        // = -1 / -4 = 0.25 (x = 0) and the exit at t = 3 / 4 = 0.75 (x = 2).
        if (!ClipSlab(-d[axis], start[axis] - low[axis], tEnter, tExit))
            return false;
        if (!ClipSlab(d[axis], high[axis] - start[axis], tEnter, tExit))
            return false;
    }
    if (out) {
        const Vector3 direction(d[0], d[1], d[2]);
        out->entry = p0 + direction * tEnter;
        out->exit = p0 + direction * tExit;
    }
    return true;
}

bool BoundingBox::IntersectSegmentTransformed(
    const BoundingBox& box, const Vector3& p0, const Vector3& p1, const Matrix4& world, SegmentHit* out)
{
    Matrix4 inverse;
    if (!InvertMatrix(inverse, world, nullptr))
        return false;
    Vector3 a, b;
    // The segment is taken into the box's own space, and the hit points are brought back out
    // through world.
    TransformPoint(a, p0, inverse);
    TransformPoint(b, p1, inverse);
    if (!box.IntersectSegment(a, b, out))
        return false;
    if (out) {
        TransformPointInPlace(out->entry, world);
        TransformPointInPlace(out->exit, world);
    }
    return true;
}
