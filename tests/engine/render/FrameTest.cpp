// Scene frames: search with the parent found, combined matrices, the draw order of a tree, and
// the bounds of turned children.

#include "engine/render/MeshFrame.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tmtest {
namespace {

MeshFrame* Named(const char* name, const Matrix4& local = Matrix4())
{
    auto* frame = new MeshFrame;
    frame->SetName(name);
    frame->SetLocalMatrix(local);
    return frame;
}

Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m;
    m.SetRow(3, Vector3(x, y, z));
    return m;
}

// A part that notes its name and the world matrix it is drawn with.
class NotingPart : public Renderable {
public:
    NotingPart(std::string name, std::vector<std::string>* log, const BoundingBox* box = nullptr)
        : m_name(std::move(name)), m_log(log), m_box(box ? new BoundingBox(*box) : nullptr)
    {
    }
    ~NotingPart() override { delete m_box; }
    HRESULT Draw(IDirect3DDevice9* device) override
    {
        D3DMATRIX world;
        device->GetTransform(D3DTS_WORLD, &world);
        m_log->push_back(m_name + "@" + std::to_string(static_cast<int>(world._41)));
        return E_FAIL; // ignored
    }
    const BoundingBox* GetBoundingBox() override { return m_box; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    BoundingBox* m_box;
};

// Root with children A (holding A1) and B (holding the second "A1"); root has a sibling S with a
// child T.
struct Tree {
    MeshFrame* root = Named("Root", Translation(1, 0, 0));
    MeshFrame* a = Named("A", Translation(10, 0, 0));
    MeshFrame* a1 = Named("A1", Translation(100, 0, 0));
    MeshFrame* b = Named("B", Translation(20, 0, 0));
    MeshFrame* a1b = Named("A1");
    MeshFrame* s = Named("S", Translation(1000, 0, 0));
    MeshFrame* t = Named("T");
    Tree()
    {
        root->AddChild(a);
        a->AddChild(a1);
        root->AddChild(b);
        b->AddChild(a1b);
        root->AddSibling(s);
        s->AddChild(t);
    }
    ~Tree() { delete root; }
};

TEST(FrameTest, FindSearchesChildrenBeforeSiblingsAndNamesTheParent)
{
    Tree tree;
    const struct {
        const char* name;
        SceneFrame* found;
        SceneFrame* parent;
    } cases[] = {
        {"Root", tree.root, nullptr},
        {"B", tree.b, tree.root}, // the second child: its parent, not the first child
        {"A1", tree.a1, tree.a}, // the first met depth first
        {"S", tree.s, nullptr}, // a sibling of the start
        {"T", tree.t, tree.s},
        {"a1", nullptr, nullptr}, // case counts
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFrame* parent = tree.root;
        EXPECT_EQ(tree.root->Find(c.name, &parent), c.found);
        EXPECT_EQ(parent, c.parent);
    }
    EXPECT_EQ(tree.b->Find("A1", nullptr), tree.a1b);
}

TEST(FrameTest, CombinedMatricesFollowTheChildrenButNotTheSiblings)
{
    Tree tree;
    Matrix4 scale;
    scale.Scale(2, 2, 2);
    tree.root->UpdateCombined(scale);
    EXPECT_EQ(tree.a1->CombinedMatrix().Row(3), Vector3(111, 0, 0) * 2.0f);
    EXPECT_EQ(tree.a1b->CombinedMatrix().Row(3), Vector3(42, 0, 0));
    EXPECT_EQ(tree.s->CombinedMatrix(), Matrix4::Identity());
}

class FrameDrawTest : public NullDeviceTest { };

TEST_F(FrameDrawTest, ATreeDrawsLastSiblingFirstAndChildrenBeforeTheirFrame)
{
    Tree tree;
    tree.root->UpdateCombined(Matrix4());
    tree.s->UpdateCombined(Matrix4());
    std::vector<std::string> log;
    for (MeshFrame* frame : {tree.root, tree.a, tree.a1, tree.b, tree.s, tree.t}) {
        frame->AddRenderable(StrongHandle<Renderable>(new NotingPart(frame->Name(), &log)));
    }
    tree.a->AddRenderable(StrongHandle<Renderable>(new NotingPart("A-second", &log)));
    EXPECT_EQ(tree.root->Draw(m_device), S_OK);
    const std::vector<std::string> expected
        = {"T@1000", "S@1000", "B@21", "A1@111", "A@11", "A-second@11", "Root@1"};
    EXPECT_EQ(log, expected);
}

TEST(FrameTest, BoundsTurnEachChildsBoxIntoTheFrameAndAreKept)
{
    MeshFrame* root = Named("Root");
    EXPECT_EQ(root->GetBoundingBox(), nullptr); // a leaf without parts has none, every time
    EXPECT_EQ(root->GetBoundingBox(), nullptr);

    std::vector<std::string> log;
    Matrix4 turned;
    turned.RotateY(1.5707964f, false);
    turned.SetRow(3, Vector3(5, 0, 0));
    MeshFrame* child = Named("Child", turned);
    const BoundingBox unit(Vector3(-1, 0, -1), Vector3(1, 2, 1));
    child->AddRenderable(StrongHandle<Renderable>(new NotingPart("c", &log, &unit)));
    root->AddChild(child);
    const BoundingBox own(Vector3(4.5f, -1, 0), Vector3(5, 0, 0.5f));
    root->AddRenderable(StrongHandle<Renderable>(new NotingPart("r", &log, &own)));

    const BoundingBox* childBox = child->GetBoundingBox();
    ASSERT_NE(childBox, nullptr);
    EXPECT_EQ(childBox->min, unit.min);
    const BoundingBox* box = root->GetBoundingBox();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->min.x, 4.0f, 1e-5);
    EXPECT_NEAR(box->max.x, 6.0f, 1e-5);
    EXPECT_NEAR(box->min.y, -1.0f, 1e-5);
    EXPECT_NEAR(box->max.y, 2.0f, 1e-5);
    EXPECT_NEAR(box->min.z, -1.0f, 1e-5);
    EXPECT_NEAR(box->max.z, 1.0f, 1e-5);
    // Kept: a part added later changes nothing.
    const BoundingBox far(Vector3(50, 50, 50), Vector3(60, 60, 60));
    root->AddRenderable(StrongHandle<Renderable>(new NotingPart("late", &log, &far)));
    EXPECT_EQ(root->GetBoundingBox(), box);
    EXPECT_NEAR(box->max.x, 6.0f, 1e-5);
    delete root;
}

TEST(FrameTest, ALongSiblingChainIsWalkedAndDestroyedWithoutADeepStack)
{
    MeshFrame* root = Named("Root");
    MeshFrame* last = Named("First");
    root->AddChild(last);
    for (int i = 0; i < 200000; ++i) {
        MeshFrame* next = Named("F");
        last->AddSibling(next);
        last = next;
    }
    last->SetName("Last");
    SceneFrame* parent = nullptr;
    EXPECT_EQ(root->Find("Last", &parent), last);
    EXPECT_EQ(parent, root);
    delete root;
}

TEST(FrameTest, ChildrenAddedOneByOneKeepTheirOrderWithSiblingsAddedBetween)
{
    // As many children as a large model file can hold, added to one frame as the scene loader adds
    // them; siblings hung on a child in between stay where they were put.
    MeshFrame* root = Named("Root");
    std::vector<SceneFrame*> expected;
    for (int i = 0; i < 200000; ++i) {
        MeshFrame* child = Named("C");
        root->AddChild(child);
        expected.push_back(child);
        if (i % 50000 == 7) {
            MeshFrame* sibling = Named("S");
            child->AddSibling(sibling);
            expected.push_back(sibling);
        }
    }
    std::vector<SceneFrame*> chain;
    for (SceneFrame* frame = root->FirstChild(); frame; frame = frame->NextSibling())
        chain.push_back(frame);
    EXPECT_EQ(chain, expected);
    delete root;
}

} // namespace
} // namespace tmtest
