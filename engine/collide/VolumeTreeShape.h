#pragma once
// A mesh collider: a bounding-volume tree over convex pieces (normally the mesh's triangles as
// MeshHullShapes). Tested against a convex shape or another tree.

#include "engine/collide/CollisionShape.h"
#include "engine/collide/TreeNode.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class VolumeTreeShape : public CollisionShape {
public:
    VolumeTreeShape() : CollisionShape(kTreeTag) { }
    ~VolumeTreeShape() override;
    VolumeTreeShape(const VolumeTreeShape&) = delete;
    VolumeTreeShape& operator=(const VolumeTreeShape&) = delete;

    // One leaf per shape in input order (the tree takes ownership of the shapes), then the inner
    // nodes; with fewer than two shapes the root is the first leaf. Replaces any earlier tree.
    void Build(PointCloudShape** shapes, int count);

    // The root box; placed by a matrix, its centre transformed and its half extents taken through
    // the absolute 3x3 part. An empty tree has the empty box.
    void WorldBounds(CentreBox& out, const Matrix4* matrix) const override;
    // Against another tree, node by node; against a convex shape, down to the leaves whose boxes
    // meet the shape's box. An empty tree meets nothing.
    bool Collide(const CollisionShape& other, CollisionQuery& query) const override;

    const TreeNode* Root() const { return root_; }
    int Count() const { return count_; }
    const TreeLeaf& Leaf(int i) const { return leaves_[i]; }
    const TreeInnerNode& InnerNode(int i) const { return inner_[i]; }

protected:
    // Vertex positions and indices that a derived mesh copy fills and the leaf shapes point into.
    std::vector<Vector3> positions_;
    std::vector<uint16_t> indices_;

private:
    std::unique_ptr<TreeLeaf[]> leaves_;
    std::unique_ptr<TreeInnerNode[]> inner_;
    TreeNode* root_ = nullptr;
    int count_ = 0;
};
