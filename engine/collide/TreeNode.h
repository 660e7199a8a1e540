#pragma once
// Nodes of a bounding-volume tree: boxes (in the tree's space) around convex leaves, two children
// per inner node. Collision descends only into boxes that overlap.

#include "engine/collide/CentreBox.h"

class CollisionQuery;
class ConvexShape;
class PointCloudShape;
class TreeLeaf;
class TreeInnerNode;

class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    virtual void VisitLeaf(const TreeLeaf&) { }
    virtual void VisitInnerNode(const TreeInnerNode&) { }
};

class TreeNode {
public:
    explicit TreeNode(int inner) : inner(inner) { }
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // This node (of tree A) against a convex shape B whose box in A's space is box.
    virtual bool CollideConvex(
        const ConvexShape& shape, const CentreBox& box, CollisionQuery& query) const = 0;
    // This node of tree A against a node of tree B.
    virtual bool CollideNode(const TreeNode& other, CollisionQuery& query) const = 0;
    virtual ~TreeNode() = default;
    virtual void RecomputeBounds() = 0;
    virtual void Accept(TreeVisitor& visitor) const = 0;

    CentreBox box;
    int inner; // 1 for inner nodes
};

class TreeLeaf : public TreeNode {
public:
    TreeLeaf() : TreeNode(0) { }
    ~TreeLeaf() override;

    // Takes ownership of the shape.
    void SetShape(PointCloudShape* shape) { shape_ = shape; }
    const PointCloudShape* Shape() const { return shape_; }

    bool CollideConvex(const ConvexShape& shape, const CentreBox& box, CollisionQuery& query) const override;
    bool CollideNode(const TreeNode& other, CollisionQuery& query) const override;
    // The box of the shape's points.
    void RecomputeBounds() override;
    void Accept(TreeVisitor& visitor) const override { visitor.VisitLeaf(*this); }

private:
    PointCloudShape* shape_ = nullptr;
};

class TreeInnerNode : public TreeNode {
public:
    TreeInnerNode() : TreeNode(1) { }

    // Builds this node over count leaves (count >= 2), reordering the list: split on the longest
    // axis at the box centre, halves when every leaf falls on one side. Further inner nodes come
    // from next, which advances; n leaves use n - 1 inner nodes in all.
    void Build(int count, TreeLeaf** leaves, TreeInnerNode*& next);

    bool CollideConvex(const ConvexShape& shape, const CentreBox& box, CollisionQuery& query) const override;
    bool CollideNode(const TreeNode& other, CollisionQuery& query) const override;
    // Children first, then the union of their boxes.
    void RecomputeBounds() override;
    void Accept(TreeVisitor& visitor) const override { visitor.VisitInnerNode(*this); }

    const TreeNode* First() const { return first_; }
    const TreeNode* Second() const { return second_; }

private:
    TreeNode* first_ = nullptr; // not owned: the tree holds every node
    TreeNode* second_ = nullptr;
};

// Whether a box of tree A and a box of tree B overlap, tested on the three face axes of each box
// (the query gives the relative transforms). Edge-cross axes are not tested, so a few boxes that
// do not touch pass; the leaf test settles those.
bool OrientedBoxesOverlap(const CentreBox& a, const CentreBox& b, CollisionQuery& query);
