/*
 * Tests two colliders for overlap by building a query from both owners' matrices and passing it to
 * the shape with the lower tag. Also holds the copy-keeping collider's constructor and destructor.
 */
#include "engine/collide/CollisionObject.h"

#include "engine/collide/CollisionQuery.h"
#include "engine/collide/CollisionShape.h"
#include "engine/math/Matrix4.h"

bool CollisionObject::Intersects(const CollisionObject& other, Vector3* direction) const
{
    // A collider without a shape never overlaps anything.
    if (!shape_ || !other.shape_)
        return false;
    // The lower tag goes first, so a tree always descends against a convex shape.
    if (other.shape_->Tag() < shape_->Tag())
        return other.Intersects(*this, direction);
    // The matrices go in as pointers, and the query derives relative transforms only when a shape
    // asks for them.
    CollisionQuery query(CollisionQuery::kOverlap, matrix_, other.matrix_, direction);
    return shape_->Collide(*other.shape_, query);
}

// A null matrix leaves the copy null.
CollisionObjectWithCopy::CollisionObjectWithCopy(const CollisionShape* shape, const Matrix4* matrix)
    : CollisionObject(shape, matrix), copy_(matrix ? std::make_unique<Matrix4>(*matrix) : nullptr)
{
}

CollisionObjectWithCopy::~CollisionObjectWithCopy() = default;
