#pragma once
// An axis-aligned box by its two corners. A new box is empty (min +FLT_MAX, max -FLT_MAX), so the
// first Extend sets both corners.

#include "engine/math/Vector3.h"

#include <cfloat>

struct Matrix4;

struct BoundingBox {
    Vector3 min {FLT_MAX, FLT_MAX, FLT_MAX};
    Vector3 max {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    // Where a segment meets the box: entry and exit points.
    struct SegmentHit {
        Vector3 entry;
        Vector3 exit;
    };

    BoundingBox() = default;
    BoundingBox(const Vector3& min_, const Vector3& max_) : min(min_), max(max_) { }

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vector3 Centre() const { return (min + max) * 0.5f; }
    Vector3 HalfExtents() const { return (max - min) * 0.5f; }

    // Grows the box to hold the point, or the other box.
    BoundingBox& Extend(const Vector3& point);
    BoundingBox& Union(const BoundingBox& other);

    // Whether the segment p0-p1 meets the box (a segment starting inside, or lying on a face,
    // counts). On a hit, out (when given) receives the entry and exit points.
    bool IntersectSegment(const Vector3& p0, const Vector3& p1, SegmentHit* out) const;
    // The same for the box placed in the world by the matrix; p0, p1 and the points are in world
    // space. A matrix that cannot be inverted (a box flattened to nothing) is never hit.
    static bool IntersectSegmentTransformed(
        const BoundingBox& box, const Vector3& p0, const Vector3& p1, const Matrix4& world, SegmentHit* out);
};
