/*
 * Tests a bounding-volume tree built over triangle hulls and its use in collision. A tree of one
 * triangle has that triangle's leaf as its root. n shapes give n leaves and n - 1 inner nodes, and
 * coincident centres are split in halves. A grid mesh is collided with boxes and with a second
 * grid, with each pair asked in both orders. GridMesh builds its own triangles and passes them to
 * Build, and NodeCounter walks a built tree through the visitor.
 */
#include "engine/collide/BoxShape.h"
#include "engine/collide/CollisionObject.h"
#include "engine/collide/CollisionQuery.h"
#include "engine/collide/MeshHullShape.h"
#include "engine/collide/VolumeTreeShape.h"
#include "tests/engine/math/MathTestUtil.h"

#include <vector>

namespace {

// A flat grid of n x n quads (two triangles each) in the xz plane, spacing 1, from the origin.
class GridMesh : public VolumeTreeShape {
public:
    // Vertices are laid row by row, n + 1 to a row, so the vertex at (x, z) has index z * (n + 1)
    // + x. For n = 8 that is 81 vertices and 128 triangles.
    explicit GridMesh(int n)
    {
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                positions_.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                const uint16_t i = static_cast<uint16_t>(z * (n + 1) + x);
                // Each quad is cut along the diagonal from i + 1 to i + n + 1. For n = 2 and the
                // first quad, i = 0 gives triangles (0, 3, 1) and (1, 3, 4).
                const uint16_t quad[] = {i, static_cast<uint16_t>(i + n + 1), static_cast<uint16_t>(i + 1),
                    static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + n + 1),
                    static_cast<uint16_t>(i + n + 2)};
                indices_.insert(indices_.end(), quad, quad + 6);
            }
        }
        std::vector<PointCloudShape*> triangles;
        for (std::size_t t = 0; t < indices_.size(); t += 3)
            triangles.push_back(new MeshHullShape(positions_.data(), sizeof(Vector3), &indices_[t]));
        Build(triangles.data(), static_cast<int>(triangles.size()));
    }
};

// Counts the nodes it is shown.
struct NodeCounter : TreeVisitor {
    void VisitLeaf(const TreeLeaf&) override { ++leaves; }
    // Inner nodes recurse into both children, so accepting the root counts the whole tree.
    void VisitInnerNode(const TreeInnerNode& node) override
    {
        ++inner;
        node.First()->Accept(*this);
        node.Second()->Accept(*this);
    }
    int leaves = 0;
    int inner = 0;
};

} // namespace

TEST(VolumeTree, OneTriangleIsItsOwnRoot)
{
    // Nine floats make three corners with a 12-byte stride. Their extremes give min (0, 0, -1) and
    // max (2, 3, 0).
    const float corners[] = {0, 0, 0, 2, 1, 0, 0, 3, -1};
    const uint16_t indices[] = {0, 1, 2};
    VolumeTreeShape tree;
    PointCloudShape* shapes[] = {new MeshHullShape(corners, 12, indices)};
    tree.Build(shapes, 1);
    // With a single shape there is no inner node; the leaf itself is the root.
    ASSERT_EQ(tree.Root(), &tree.Leaf(0));
    CentreBox bounds;
    tree.WorldBounds(bounds, nullptr);
    ExpectVectorNear(bounds.Min(), Vector3(0, 0, -1));
    ExpectVectorNear(bounds.Max(), Vector3(2, 3, 0));
    // After a quarter turn about y and a move of 5 along x, the x half-size of 1 and the z
    // half-size of 0.5 swap. The centre (1, 1.5, -0.5) lands at (4.5, 1.5, -1).
    const Matrix4 moved = AxisRotation(Vector3(0, 1, 0), 3.14159265f / 2) * Translation(5, 0, 0);
    tree.WorldBounds(bounds, &moved);
    ExpectVectorNear(bounds.centre, Vector3(5 - 0.5f, 1.5f, -1));
    ExpectVectorNear(bounds.half, Vector3(0.5f, 1.5f, 1));

    // A tree built from no shapes intersects nothing.
    VolumeTreeShape empty;
    empty.Build(nullptr, 0);
    const BoxShape box(1, 1, 1);
    EXPECT_FALSE(CollisionObject(&empty, nullptr).Intersects(CollisionObject(&box, nullptr), nullptr));
}

TEST(VolumeTree, UsesOneInnerNodeLessThanLeavesAndSplitsCoincidentCentresInHalves)
{
    // Seven identical triangles: every centre coincides, so each split falls back to halves.
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[] = {0, 1, 2};
    std::vector<PointCloudShape*> shapes;
    for (int i = 0; i < 7; ++i)
        shapes.push_back(new MeshHullShape(corners, 12, indices));
    VolumeTreeShape tree;
    tree.Build(shapes.data(), 7);
    NodeCounter counter;
    tree.Root()->Accept(counter);
    EXPECT_EQ(counter.leaves, 7);
    EXPECT_EQ(counter.inner, 6);
    // The root here is an inner node, so the cast holds. Its first child takes 7 / 2 = 3 leaves,
    // rounding down, and the second takes the other 4.
    const auto& root = static_cast<const TreeInnerNode&>(*tree.Root());
    NodeCounter left;
    root.First()->Accept(left);
    EXPECT_EQ(left.leaves, 3); // 7 / 2

    // An 8 x 8 grid has 64 quads and so 128 triangles, giving 128 leaves and 127 inner nodes. Its
    // bounds are flat in y.
    GridMesh grid(8);
    NodeCounter gridCounter;
    grid.Root()->Accept(gridCounter);
    EXPECT_EQ(gridCounter.leaves, 128);
    EXPECT_EQ(gridCounter.inner, 127);
    CentreBox bounds;
    grid.WorldBounds(bounds, nullptr);
    ExpectVectorNear(bounds.Min(), Vector3(0, 0, 0));
    ExpectVectorNear(bounds.Max(), Vector3(8, 0, 8));
}

TEST(VolumeTree, MeshAgainstBoxesAndMeshes)
{
    GridMesh ground(8);
    // After the move the ground spans -4 to 4 in x and z.
    const Matrix4 groundPlace = Translation(-4, 0, -4); // centred on the origin
    const CollisionObject groundObject(&ground, &groundPlace);
    // The cases imply half sizes of 0.5. At y = 0.4 the box reaches down to -0.1 and crosses the
    // grid, while at 0.6 its bottom sits at 0.1. At x = 4.3 its near face at 3.8 is inside the
    // edge at 4, while at 4.7 it starts at 4.2.
    const BoxShape box(0.5f, 0.5f, 0.5f);
    const struct {
        const char* name;
        Matrix4 place;
        bool hit;
    } boxes[] = {
        {"resting on the grid", Translation(1.3f, 0.4f, -2.2f), true},
        {"just above", Translation(1.3f, 0.6f, -2.2f), false},
        {"beside the grid", Translation(4.7f, 0, 0), false},
        {"over the edge", Translation(4.3f, 0, 0), true},
        {"turned corner down", AxisRotation(Vector3(1, 0, 1), 0.7f) * Translation(0, 0.55f, 0), true},
    };
    for (const auto& c : boxes) {
        const CollisionObject boxObject(&box, &c.place);
        EXPECT_EQ(groundObject.Intersects(boxObject, nullptr), c.hit) << c.name;
        // Called on the box, the roles swap so that the tree descends.
        Vector3 direction;
        EXPECT_EQ(boxObject.Intersects(groundObject, &direction), c.hit) << c.name << " (from the box)";
    }

    // A second grid standing upright, cutting through the first or held clear of it.
    GridMesh wall(4);
    // The quarter turn about x stands the wall's 4 x 4 grid upright. Lifted by -1, it reaches one
    // unit below the ground and crosses it. Lifted by 0.5, its lower edge is clear. At x = 6 it
    // spans 6 to 10, past the ground's edge at 4. The last case lies flat and parallel, just under
    // the ground.
    const struct {
        const char* name;
        Matrix4 place;
        bool hit;
    } walls[] = {
        {"cutting through", AxisRotation(Vector3(1, 0, 0), -1.5707963f) * Translation(-2, -1, 0.5f), true},
        {"standing above", AxisRotation(Vector3(1, 0, 0), -1.5707963f) * Translation(-2, 0.5f, 0.5f), false},
        {"beside", AxisRotation(Vector3(1, 0, 0), -1.5707963f) * Translation(6, -1, 0.5f), false},
        {"lying just below", Translation(-2, -0.01f, -2), false},
    };
    for (const auto& c : walls) {
        const CollisionObject wallObject(&wall, &c.place);
        EXPECT_EQ(groundObject.Intersects(wallObject, nullptr), c.hit) << c.name;
        // Swapping the objects makes the wall's tree the one asked first, and it must reach the
        // same verdict.
        EXPECT_EQ(wallObject.Intersects(groundObject, nullptr), c.hit) << c.name << " (reversed)";
    }
}
