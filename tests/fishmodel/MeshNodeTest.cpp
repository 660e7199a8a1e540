// Mesh nodes: the factory's skinned and rigid nodes with their palettes, binding to the frame that
// holds a node, the translucent subsets drawn after the opaque ones and farthest first, and the
// copies a further fish makes.

#include "engine/io/FileSource.h"
#include "engine/io/StandardXTemplates.h"
#include "engine/io/XFileReader.h"
#include "engine/render/EffectMaterial.h"
#include "engine/render/VertexElementMap.h"
#include "fishmodel/LoadSingleMesh.h"
#include "fishmodel/MeshAttachVisitor.h"
#include "fishmodel/MeshNodeFactory.h"
#include "fishmodel/TranslucentSorter.h"
#include "fishmodel/XSceneLoader.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/MeshText.h"
#include "tests/fishmodel/SpineScene.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <rmxfguid.h>

#include <gtest/gtest.h>

namespace tmtest {
namespace {

// Nodes are built two ways: Make parses X text in memory and hands the first Mesh object it meets
// to the factory, while Load writes a MeshText file into the temporary folder and reads it back
// through LoadSingleMesh.
class MeshNodeTest : public NullDeviceTest {
protected:
    // The node the factory makes of the first top-level Mesh of text.
    StrongHandle<MeshNode> Make(const std::string& text)
    {
        XFileReader reader;
        // The standard templates are registered before Open. EXPECT is used rather than ASSERT
        // because gtest's ASSERT macros only work in functions that return void.
        EXPECT_EQ(reader.RegisterTemplates(StandardXTemplates::Data(), StandardXTemplates::Size()), S_OK);
        D3DXF_FILELOADMEMORY memory = {text.data(), text.size()};
        EXPECT_EQ(reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY), S_OK);
        // Next yields nodes until it returns null. Only a node whose type is the Mesh GUID goes to
        // the factory; any other node is skipped.
        while (RefPtr<XFileNode> node = reader.Next()) {
            if (*node->GetType() == TID_D3DRMMesh)
                return MeshNodeFactory().Create(*node, m_device, nullptr);
        }
        // With no Mesh in the text, the empty handle makes the caller's ASSERT_TRUE or
        // EXPECT_FALSE decide.
        return StrongHandle<MeshNode>();
    }
    StrongHandle<MeshNode> Load(const MeshText& mesh)
    {
        // Every call writes to the same m.x, so each Load replaces the previous file.
        EXPECT_TRUE(WriteFile(m_dir.file("m.x"), mesh.File()));
        FileSource source(platform::WindowsPath(m_dir.file("m.x")).c_str());
        return LoadSingleMesh(source, m_device);
    }

    TempDir m_dir;
};

TEST_F(MeshNodeTest, SkinnedNodesGetAPaletteOfAtMostTwentyBones)
{
    for (size_t bones : {7u, 25u}) {
        SCOPED_TRACE(bones);
        SpineScene scene;
        // The chain is cleared so that the skin has exactly the number of bones given, no more.
        scene.chain.clear();
        for (size_t i = 0; i < bones; ++i)
            scene.chain.push_back("B" + std::to_string(i));
        const std::string text
            = std::string("xof 0303txt 0032\n") + ModelTemplates::SkinTemplates() + scene.Mesh("Strip", true);
        StrongHandle<MeshNode> node = Make(text);
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->Skin());
        // With 7 bones the palette holds all 7 in a single combination. With 25 it is capped at 20
        // and the skin splits into several combinations, each one becoming a subset.
        EXPECT_EQ(node->Skin()->PaletteSize(), std::min<size_t>(bones, 20));
        EXPECT_EQ(node->Skin()->BoneMatrices().size(), bones);
        EXPECT_EQ(node->Mesh()->Subsets().size(), node->Skin()->CombinationCount());
        EXPECT_EQ(node->Skin()->CombinationCount() > 1, bones > 20);
        // The blend indices are read as a colour.
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        ASSERT_EQ(node->Mesh()->Mesh()->GetDeclaration(declaration), S_OK);
        VertexElementMap map;
        map.Scan(declaration);
        ASSERT_NE(map.blendIndices, nullptr);
        EXPECT_EQ(map.blendIndices->Type, D3DDECLTYPE_D3DCOLOR);
        EXPECT_EQ(node->MaterialRecords().size(), 1u);
        EXPECT_EQ(node->MaterialRecords()[0].textureName, "fx-d.tga");
    }
    // A rigid mesh: one subset per material, no skin; a broken mesh: no node.
    SpineScene rigid;
    StrongHandle<MeshNode> plain = Make(
        std::string("xof 0303txt 0032\n") + ModelTemplates::SkinTemplates() + rigid.Mesh("Strip", false));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->Skin());
    EXPECT_EQ(plain->Mesh()->Subsets().size(), 1u);
    // This mesh declares three vertices, but its face points at vertex 7, so the factory returns
    // an empty handle.
    EXPECT_FALSE(Make("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }\n"));
}

TEST_F(MeshNodeTest, ANodeIsBakedIntoTheFrameThatHoldsItAndNoOther)
{
    SpineScene scene;
    scene.meshes = {false};
    scene.chain = {"S01", "S02"};
    // The mesh sits in a frame raised by 5; another lies outside every frame.
    std::string text = scene.File();
    // The search string is exactly 19 characters long. The inserted matrix puts 0,5,0 in its
    // translation row, which raises everything inside the root frame by 5.
    text.replace(text.find("Frame Scene_Root {\n"), 19,
        "Frame Scene_Root {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1;; }\n");
    text += scene.Mesh("Loose", false);
    ASSERT_TRUE(WriteFile(m_dir.file("scene.x"), text));
    FileSource source(platform::WindowsPath(m_dir.file("scene.x")).c_str());
    MeshNodeFactory factory;
    XSceneLoader loader(&factory);
    StrongHandle<MeshFrame> root;
    std::unique_ptr<AnimationSetList> sets;
    ASSERT_EQ(loader.Load(source, m_device, &root, &sets), S_OK);
    ASSERT_EQ(loader.Meshes().size(), 2u);
    ModelMeshList meshes(loader.Meshes().begin(), loader.Meshes().end());
    // The frames' combined matrices are computed from identity before the attach visitor bakes
    // them into the meshes; if this step is skipped, the attached mesh's box would not pick up the
    // frame's offset.
    root->UpdateCombined(Matrix4());
    MeshAttachVisitor(meshes).Run(root.Get());
    // The mesh inside the frame tops out at 0.5 + 5. The loose mesh lies in no frame and keeps its
    // own top of 0.5.
    EXPECT_NEAR(meshes[0]->GetBoundingBox()->max.y, 5.5f, 1e-5);
    EXPECT_NEAR(meshes[1]->GetBoundingBox()->max.y, 0.5f, 1e-5);
    MeshNode empty;
    // A node with no mesh refuses to bind.
    EXPECT_FALSE(empty.BindToFrame(Matrix4()));
}

TEST_F(MeshNodeTest, TranslucentSubsetsAreDrawnLastAndFarthestFirst)
{
    // Materials in order: opaque, translucent A (5 from the eye), opaque, B (9), C (9).
    MeshText mesh;
    const int opaque1 = mesh.AddMaterial("a-d.tga", 1.0f);
    // An alpha of 0.999 is enough to count as translucent, so only the materials with alpha
    // exactly 1 stay opaque.
    const int a = mesh.AddMaterial("t.tga", 0.999f);
    const int opaque2 = mesh.AddMaterial("b.tga", 1.0f);
    const int b = mesh.AddMaterial("t.tga", 0.5f);
    const int c = mesh.AddMaterial("t.tga", 0.2f);
    mesh.Triangle(Vector3(0, 0, 1), Vector3(0, 1, 1), Vector3(1, 0, 1), opaque1);
    mesh.Triangle(Vector3(-0.1f, 0, 5), Vector3(0.1f, 0, 5), Vector3(0, 0.1f, 5), a);
    mesh.Triangle(Vector3(0, 0, 2), Vector3(0, 1, 2), Vector3(1, 0, 2), opaque2);
    mesh.Triangle(Vector3(9, 0, -0.1f), Vector3(9, 0, 0.1f), Vector3(9, 0.1f, 0), b);
    mesh.Triangle(Vector3(0, 9, -0.1f), Vector3(0, 9, 0.1f), Vector3(0.1f, 9, 0), c);
    StrongHandle<MeshNode> node = Load(mesh);
    ASSERT_TRUE(node);
    const auto order = [&node] {
        std::vector<uint32_t> indices;
        for (const SubsetRecord& subset : node->Mesh()->Subsets())
            indices.push_back(subset.index);
        return indices;
    };
    ASSERT_EQ(order(), (std::vector<uint32_t> {0, 1, 2, 3, 4}));
    TranslucentSorter sorter(*node);
    EXPECT_EQ(sorter.Translucent(), (std::vector<uint32_t> {1, 3, 4}));
    // Building the sorter alone already moves the opaque subsets 0 and 2 to the front, without any
    // view.
    EXPECT_EQ(order()[0], 0u);
    EXPECT_EQ(order()[1], 2u);
    sorter.SortBackToFront(Matrix4());
    // Under identity, B and C both lie 9 away and A lies 5 away. B and C keep their material order
    // in the tie, and A, the nearest, comes last.
    EXPECT_EQ(order(), (std::vector<uint32_t> {0, 2, 3, 4, 1}));
    // Seen from (0, 0, 12) instead, A is the farthest.
    Matrix4 fromAbove;
    // Translated by -12 in z, A is about 7 away while B and C are 15 away, so A stays last.
    fromAbove.SetRow(3, Vector3(0, 0, -12));
    sorter.SortBackToFront(fromAbove);
    EXPECT_EQ(order(), (std::vector<uint32_t> {0, 2, 3, 4, 1}));
    // Translated by +12, A is 17 away against 15 for B and C, so it moves to the first translucent
    // slot.
    fromAbove.SetRow(3, Vector3(0, 0, 12));
    sorter.SortBackToFront(fromAbove);
    EXPECT_EQ(order()[2], 1u);
}

TEST_F(MeshNodeTest, ACopySharesOrCopiesWhatItsFlagsSay)
{
    SpineScene scene;
    StrongHandle<MeshNode> node = Make(
        std::string("xof 0303txt 0032\n") + ModelTemplates::SkinTemplates() + scene.Mesh("Strip", true));
    ASSERT_TRUE(node);
    node->SetMaterial(StrongHandle<Material>(new EffectMaterial));
    // The translation is set so that each copy's world matrix can be checked against it.
    node->WorldMatrix()._41 = 3.0f;
    // With no flags, the copy shares the mesh, skin, material and bounds with the original.
    std::unique_ptr<MeshNode> shallow(node->Clone(0));
    EXPECT_EQ(shallow->Mesh().Get(), node->Mesh().Get());
    EXPECT_EQ(shallow->Skin().Get(), node->Skin().Get());
    EXPECT_EQ(shallow->GetMaterial().Get(), node->GetMaterial().Get());
    EXPECT_EQ(shallow->Bounds().Get(), node->Bounds().Get());
    EXPECT_FLOAT_EQ(shallow->WorldMatrix()._41, 3.0f);
    std::unique_ptr<MeshNode> deep(node->Clone(MeshNode::kCloneMesh | MeshNode::kCloneMaterial));
    ASSERT_TRUE(deep->Mesh());
    EXPECT_NE(deep->Mesh().Get(), node->Mesh().Get());
    EXPECT_NE(deep->Mesh()->Mesh(), node->Mesh()->Mesh());
    ASSERT_TRUE(deep->Skin());
    EXPECT_NE(deep->Skin().Get(), node->Skin().Get());
    // The deep copy wraps the skin in a new object but keeps the same underlying skin data, with
    // the same combinations. The bounds stay shared even under both flags.
    EXPECT_EQ(deep->Skin()->Skin(), node->Skin()->Skin());
    EXPECT_EQ(deep->Skin()->CombinationCount(), node->Skin()->CombinationCount());
    ASSERT_TRUE(deep->GetMaterial());
    EXPECT_NE(deep->GetMaterial().Get(), node->GetMaterial().Get());
    EXPECT_EQ(deep->Bounds().Get(), node->Bounds().Get());
    EXPECT_EQ(deep->MaterialRecords().size(), node->MaterialRecords().size());

    // The device's end leaves the node empty.
    EXPECT_EQ(deep->DeviceDestroyed(), S_OK);
    EXPECT_FALSE(deep->Mesh());
    EXPECT_FALSE(deep->GetMaterial());
    // Once the device is gone, the node has no mesh and no material, and drawing it still returns
    // S_OK.
    EXPECT_EQ(deep->Draw(m_device), S_OK);
}

TEST_F(MeshNodeTest, ScaledBoundsGrowAboutTheCentre)
{
    SpineScene scene; // y -0.5 .. 0.5, z -4 .. 0
    StrongHandle<MeshNode> node = Make(
        std::string("xof 0303txt 0032\n") + ModelTemplates::SkinTemplates() + scene.Mesh("Strip", false));
    ASSERT_TRUE(node);
    // Each half-extent is scaled about the box's centre. In y, -0.5..0.5 doubles to -1..1. In z,
    // the centre is -2 and the half-extent 2 is halved to 1, giving -3..-1.
    node->ScaleBounds(Vector3(1, 2, 0.5f));
    EXPECT_NEAR(node->Bounds()->min.y, -1.0f, 1e-6);
    EXPECT_NEAR(node->Bounds()->max.y, 1.0f, 1e-6);
    EXPECT_NEAR(node->Bounds()->min.z, -3.0f, 1e-6);
    EXPECT_NEAR(node->Bounds()->max.z, -1.0f, 1e-6);
    // The mesh's own box stays.
    EXPECT_NEAR(node->GetBoundingBox()->min.z, -4.0f, 1e-6);
}

} // namespace
} // namespace tmtest
