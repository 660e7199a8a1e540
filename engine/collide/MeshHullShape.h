#pragma once
// One triangle of a mesh as a convex shape: a point cloud over its three corners, with the face
// normal cached on first use.

#include "engine/collide/PointCloudShape.h"

class MeshHullShape : public PointCloudShape {
public:
    // indices points at the triangle's three vertex indices.
    MeshHullShape(const void* vertices, int stride, const uint16_t* indices)
        : PointCloudShape(vertices, stride, indices, 3)
    {
    }

    // Distance as for every convex shape, but the separation becomes the direction out of the
    // triangle's back: the negated unit face normal in world space.
    bool Distance(const ConvexShape& other, CollisionQuery& query) const override;

    // (p1 - p0) x (p2 - p0) at unit length (as it is when the triangle has no area).
    const Vector3& FaceNormal() const;

private:
    mutable Vector3 normal_;
    mutable bool hasNormal_ = false;
};
