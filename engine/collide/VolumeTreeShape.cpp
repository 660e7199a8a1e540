/*
 * Owns the leaf and inner-node arrays of a bounding-volume tree over convex shapes and builds it.
 * It reports the root box placed by a matrix. It passes collisions to node-against-node or
 * node-against-convex-box tests.
 */
#include "engine/collide/VolumeTreeShape.h"

#include "engine/collide/CollisionQuery.h"
#include "engine/collide/ConvexShape.h"
#include "engine/collide/PointCloudShape.h"
#include "engine/math/Matrix4.h"

#include <cmath>

VolumeTreeShape::~VolumeTreeShape() = default;

void VolumeTreeShape::Build(PointCloudShape** shapes, int count)
{
    // Resetting leaves_ destroys the old leaves, and with them their shapes.
    root_ = nullptr;
    inner_.reset();
    leaves_.reset();
    count_ = count > 0 ? count : 0;
    if (count_ == 0)
        return;
    leaves_ = std::make_unique<TreeLeaf[]>(count_);
    // TreeInnerNode::Build reorders order, not leaves_, so Leaf(i) still holds shapes[i].
    std::vector<TreeLeaf*> order(count_);
    for (int i = 0; i < count_; ++i) {
        leaves_[i].SetShape(shapes[i]);
        leaves_[i].RecomputeBounds();
        order[i] = &leaves_[i];
    }
    if (count_ < 2) {
        root_ = &leaves_[0];
        return;
    }
    inner_ = std::make_unique<TreeInnerNode[]>(count_ - 1);
    // inner_[0] is the root; the rest are handed out through next, n − 1 in all for n leaves.
    TreeInnerNode* next = &inner_[1];
    inner_[0].Build(count_, order.data(), next);
    root_ = &inner_[0];
}

void VolumeTreeShape::WorldBounds(CentreBox& out, const Matrix4* matrix) const
{
    if (!root_) {
        out = CentreBox();
        return;
    }
    if (!matrix) {
        out = root_->box;
        return;
    }
    const Matrix4& m = *matrix;
    const CentreBox& box = root_->box;
    TransformPoint(out.centre, box.centre, m);
    float half[3];
    // Each world half extent sums the local ones through absolute matrix entries, so the box
    // encloses the rotated one.
    for (int i = 0; i < 3; ++i)
        half[i] = box.half.x * std::fabs(m.m[0][i]) + box.half.y * std::fabs(m.m[1][i])
            + box.half.z * std::fabs(m.m[2][i]);
    out.half = Vector3(half[0], half[1], half[2]);
}

bool VolumeTreeShape::Collide(const CollisionShape& other, CollisionQuery& query) const
{
    if (!root_)
        return false;
    // A matching tag means the other is a tree, which makes the static cast hold.
    if (other.Tag() == kTreeTag) {
        const TreeNode* otherRoot = static_cast<const VolumeTreeShape&>(other).root_;
        return otherRoot && root_->CollideNode(*otherRoot, query);
    }
    // The convex shape's box in this tree's space.
    CentreBox box;
    // The relative B-to-A transform places the convex shape's box in this tree's space.
    other.WorldBounds(box, &query.GetRelativeBtoA());
    return root_->CollideConvex(static_cast<const ConvexShape&>(other), box, query);
}
