#pragma once
// A convex shape, known only by its support function. Bounds and the GJK tests (overlap, overlap
// with closest points, distance) are built once here on top of Support.

#include "engine/collide/CollisionShape.h"
#include "engine/math/Vector3.h"

class ConvexShape : public CollisionShape {
public:
    ConvexShape() : CollisionShape(kConvexTag) { }

    // The point of the shape farthest along direction, in the shape's own space.
    virtual void Support(Vector3& out, const Vector3& direction) const = 0;
    // Closest points (world space) and separation (point on A - point on B) in the query. True.
    virtual bool Distance(const ConvexShape& other, CollisionQuery& query) const;

    void WorldBounds(CentreBox& out, const Matrix4* matrix) const override;
    bool Collide(const CollisionShape& other, CollisionQuery& query) const override;

    // The GJK overlap test that also stores the closest points of the final simplex (each in its own
    // shape's space) when the shapes overlap.
    bool IntersectWithPoints(const ConvexShape& other, CollisionQuery& query) const;
    // The box of the six support points along the local axes.
    void LocalBounds(CentreBox& out) const;

protected:
    bool Overlap(const ConvexShape& other, CollisionQuery& query, bool withPoints) const;
    // Distance's search; the closest points it leaves in the query are still in local spaces.
    void ClosestPoints(const ConvexShape& other, CollisionQuery& query) const;
};
