/*
 * One mesh triangle whose distance query reports its back-face direction as the separation.
 */
#include "engine/collide/MeshHullShape.h"

#include "engine/collide/CollisionQuery.h"
#include "engine/math/Matrix4.h"

const Vector3& MeshHullShape::FaceNormal() const
{
    // Computed on the first call and kept in mutable fields.
    if (!hasNormal_) {
        const Vector3 p0 = Point(0), p1 = Point(1), p2 = Point(2);
        normal_ = Vector3(p1 - p0).Cross(p2 - p0);
        normal_.Normalize();
        hasNormal_ = true;
    }
    return normal_;
}

bool MeshHullShape::Distance(const ConvexShape& other, CollisionQuery& query) const
{
    // The base result is kept; only the separation is replaced, by the normal turned into A's
    // placement when a matrix is given.
    ConvexShape::Distance(other, query);
    Vector3 n = -FaceNormal();
    if (query.matrixA)
        TransformDirection(n, n, *query.matrixA);
    query.separation = n.Normalize();
    return true;
}
