/*
 * Holds the collision walk and build of the bounding-volume tree. Box pairs are tested for overlap
 * on each box's three face axes. A leaf tests its box and then its shape. An inner node tests its
 * box and recurses, descending into the larger of two node boxes. Build splits a leaf list
 * recursively, drawing inner nodes from a shared pool. RecomputeBounds refreshes boxes bottom-up.
 */
#include "engine/collide/TreeNode.h"

#include "engine/collide/CollisionQuery.h"
#include "engine/collide/PointCloudShape.h"
#include "engine/math/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One box against the other on the other's three face axes. centre is this box's centre already
// in the other's space; absolute is the absolute 3x3 part of this box's space to the other's.
bool SeparatedOnAxesOf(
    const CentreBox& other, const Vector3& centre, const Vector3& half, const Matrix4& absolute)
{
    for (int i = 0; i < 3; ++i) {
        // This box's half extents projected on the other's axis i through the absolute rotation
        // entries.
        const float reach = half.x * absolute.m[0][i] + half.y * absolute.m[1][i] + half.z * absolute.m[2][i];
        // Separated when the centre distance along the axis exceeds the sum of both reaches.
        if (std::fabs(centre.Component(i) - other.centre.Component(i)) > other.half.Component(i) + reach)
            return true;
    }
    return false;
}

} // namespace

bool OrientedBoxesOverlap(const CentreBox& a, const CentreBox& b, CollisionQuery& query)
{
    Vector3 bInA;
    // b's centre goes into A's space for A's axes; then a's centre goes into B's space for B's
    // axes.
    TransformPoint(bInA, b.centre, query.GetRelativeBtoA());
    if (SeparatedOnAxesOf(a, bInA, b.half, query.GetAbsRelativeBtoA()))
        return false;
    Vector3 aInB;
    TransformPoint(aInB, a.centre, query.GetRelativeAtoB());
    return !SeparatedOnAxesOf(b, aInB, a.half, query.GetAbsRelativeAtoB());
}

TreeLeaf::~TreeLeaf()
{
    // The leaf owns its shape.
    delete shape_;
}

void TreeLeaf::RecomputeBounds()
{
    // Starts from the empty box; a leaf with no shape keeps it.
    box = CentreBox();
    if (!shape_)
        return;
    for (int i = 0; i < shape_->Count(); ++i)
        ExtendCentreBox(box, shape_->Point(i));
}

bool TreeLeaf::CollideConvex(const ConvexShape& shape, const CentreBox& other, CollisionQuery& query) const
{
    // Both boxes are in A's space, so an axis-aligned test comes first, then the exact shape test.
    return BoxesOverlap(box, other) && shape_->Collide(shape, query);
}

bool TreeLeaf::CollideNode(const TreeNode& other, CollisionQuery& query) const
{
    if (!OrientedBoxesOverlap(box, other.box, query))
        return false;
    // Against an inner node the leaf stays whole and walks the other's children, stopping at the
    // first hit.
    if (other.inner) {
        const TreeInnerNode& node = static_cast<const TreeInnerNode&>(other);
        return CollideNode(*node.First(), query) || CollideNode(*node.Second(), query);
    }
    // Two leaves: shape against shape.
    return shape_->Collide(*static_cast<const TreeLeaf&>(other).shape_, query);
}

void TreeInnerNode::Build(int count, TreeLeaf** leaves, TreeInnerNode*& next)
{
    box = leaves[0]->box;
    for (int i = 1; i < count; ++i)
        box = UniteCentreBoxes(box, leaves[i]->box);

    const float hx = std::fabs(box.half.x), hy = std::fabs(box.half.y), hz = std::fabs(box.half.z);
    // Axis of the largest half extent. z wins only when strictly above both, and ties of x and y
    // go to x: half (2, 2, 1) gives axis 0.
    const int axis = hz > std::max(hx, hy) ? 2 : (hx < hy ? 1 : 0);
    const float split = box.centre.Component(axis);

    // Leaves left of the centre to the front, the rest to the back.
    int front = 0;
    int back = count;
    // Two-pointer partition: leaves with centre below split gather at the front, and front ends as
    // their count.
    while (front < back) {
        if (leaves[front]->box.centre.Component(axis) < split)
            ++front;
        else
            std::swap(leaves[front], leaves[--back]);
    }
    int k = front;
    // A split that leaves a side empty falls back to halves: 5 leaves all on one side give k = 2.
    if (k == 0 || k == count)
        k = count / 2;

    // A one-leaf side links the leaf directly. Larger sides take the next inner node. With 3
    // leaves and k = 1, first_ is leaves[0] and second_ an inner node over the other two.
    if (k < 2) {
        first_ = leaves[0];
    } else {
        TreeInnerNode* node = next++;
        node->Build(k, leaves, next);
        first_ = node;
    }
    if (count - k < 2) {
        second_ = leaves[k];
    } else {
        TreeInnerNode* node = next++;
        node->Build(count - k, leaves + k, next);
        second_ = node;
    }
}

bool TreeInnerNode::CollideConvex(
    const ConvexShape& shape, const CentreBox& other, CollisionQuery& query) const
{
    // The convex shape stays whole while the tree descends where boxes meet.
    return BoxesOverlap(box, other)
        && (first_->CollideConvex(shape, other, query) || second_->CollideConvex(shape, other, query));
}

bool TreeInnerNode::CollideNode(const TreeNode& other, CollisionQuery& query) const
{
    if (!OrientedBoxesOverlap(box, other.box, query))
        return false;
    // Descend into the bigger of the two boxes.
    if (other.inner && box.LargestHalfExtent() < other.box.LargestHalfExtent()) {
        const TreeInnerNode& node = static_cast<const TreeInnerNode&>(other);
        return CollideNode(*node.First(), query) || CollideNode(*node.Second(), query);
    }
    return first_->CollideNode(other, query) || second_->CollideNode(other, query);
}

void TreeInnerNode::RecomputeBounds()
{
    // Children first, so the union uses their fresh boxes.
    first_->RecomputeBounds();
    second_->RecomputeBounds();
    box = UniteCentreBoxes(first_->box, second_->box);
}
