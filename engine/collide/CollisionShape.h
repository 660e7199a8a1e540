#pragma once
// A collider's shape, in the space of the matrix that places it (row vectors, local to world).
// Convex shapes (tag 3) are tested with GJK on their support functions; a bounding-volume tree
// (tag 1) descends to convex leaves.

struct CentreBox;
struct Matrix4;
class CollisionQuery;

class CollisionShape {
public:
    enum Tag { kTreeTag = 1, kConvexTag = 3 };

    explicit CollisionShape(int tag) : tag_(tag) { }
    virtual ~CollisionShape() = default;

    // The shape's box in the space that matrix leads to (its own space without a matrix).
    virtual void WorldBounds(CentreBox& out, const Matrix4* matrix) const = 0;
    // The test the query asks for, with this shape as A and other as B.
    virtual bool Collide(const CollisionShape& other, CollisionQuery& query) const = 0;

    int Tag() const { return tag_; }

private:
    int tag_;
};
