// The X scene loader: the frame tree with its matrices and meshes, meshes outside frames, the
// animation sets of both kinds with their names, and the skinned model read from a pack.

#include "fishmodel/XSceneLoader.h"
#include "engine/io/FileSource.h"
#include "engine/io/PackSource.h"
#include "engine/io/XFileNode.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/SkinBinding.h"
#include "fishmodel/MeshFactory.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/SceneModel.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"
#include "tools/packtool/PackWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace tmtest {
namespace {

// A node that holds the loaded mesh, converted for skinning when it has bones.
class LoadedNode : public MeshNode {
public:
    // Drawing does nothing; the tests only inspect what was loaded.
    HRESULT Draw(IDirect3DDevice9*) override { return S_OK; }
    // The root frame's bounding box in the pack test is built from these mesh boxes.
    const BoundingBox* GetBoundingBox() override { return wrapper.GetBoundingBox(); }

    std::string name;
    // Filled with the material count reported by D3DXLoadSkinMeshFromXof.
    DWORD materials = 0;
    MeshWrapper wrapper;
    std::unique_ptr<SkinBinding> skin;
};

class LoadingFactory : public MeshFactory {
public:
    // Loads the mesh and its skin info from the X node's data, wraps the mesh and converts it for
    // skinning. On a failed load the node is deleted and an empty handle returned.
    StrongHandle<MeshNode> Create(XFileNode& data, IDirect3DDevice9* device, TextureLoader* loader) override
    {
        ID3DXMesh* mesh = nullptr;
        ID3DXSkinInfo* skin = nullptr;
        auto* node = new LoadedNode;
        node->name = data.GetNameString();
        if (FAILED(D3DXLoadSkinMeshFromXof(data.Data(), D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
                &node->materials, &skin, &mesh))) {
            delete node;
            return StrongHandle<MeshNode>();
        }
        node->wrapper.Wrap(mesh);
        node->skin.reset(node->wrapper.ConvertToSkinned(skin));
        // The references D3DX handed out are released here. Anything still alive on the device at
        // TearDown fails the test.
        mesh->Release();
        skin->Release();
        // One entry per mesh made, so the tests use its size as the count of Mesh objects loaded
        // and compare the loader with the source's.
        loaders.push_back(loader);
        return StrongHandle<MeshNode>(node);
    }
    std::vector<TextureLoader*> loaders;
};

class XSceneLoaderTest : public NullDeviceTest {
protected:
    void TearDown() override
    {
        // Factory, loader and handles are locals of the test body and are gone by now, so every
        // device object they made must have been released.
        EXPECT_TRUE(platform::d3d9::LiveObjects(m_device).empty());
        NullDeviceTest::TearDown();
    }
    std::string Write(const char* name, const std::string& text)
    {
        EXPECT_TRUE(WriteFile(m_dir.file(name), text));
        // Returns the Windows form of the written path, which the file and pack sources are opened
        // with.
        return platform::WindowsPath(m_dir.file(name));
    }
    TempDir m_dir;
};

TEST_F(XSceneLoaderTest, FramesMeshesAndAnimationSetsComeFromTheFile)
{
    FileSource source(Write("model.x", SceneModelText()).c_str());
    LoadingFactory factory;
    XSceneLoader loader(&factory);
    StrongHandle<MeshFrame> root;
    std::unique_ptr<AnimationSetList> sets;
    ASSERT_EQ(loader.Load(source, m_device, &root, &sets), S_OK);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "Scene_Root");

    // The second top-level frame is the root's child, with its own matrix and mesh.
    SceneFrame* parent = nullptr;
    // Find also reports the found frame's parent through the second argument.
    auto* fin = dynamic_cast<MeshFrame*>(root->Find("Fin", &parent));
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(parent, root.Get());
    EXPECT_EQ(fin->LocalMatrix().Row(3), Vector3(5, 6, 7));
    ASSERT_EQ(fin->Renderables().size(), 1u);
    EXPECT_TRUE(root->Renderables().size() == 1u);

    // The bone chain, its combined matrices, and the skinned body converted with all three bones.
    root->UpdateCombined(Matrix4());
    SceneFrame* tip = root->Find("Tip", &parent);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(parent->Name(), "Mid");
    EXPECT_EQ(tip->CombinedMatrix().Row(3), Vector3(0, 2, 0));

    // The order is the order the meshes were made in, which puts the loose mesh outside any frame
    // last.
    ASSERT_EQ(loader.Meshes().size(), 3u); // body, fin mesh, loose mesh
    auto* body = static_cast<LoadedNode*>(loader.Meshes()[0].Get());
    EXPECT_EQ(body->name, "Body");
    EXPECT_EQ(body->materials, 2u);
    ASSERT_NE(body->skin, nullptr);
    EXPECT_EQ(body->skin->PaletteSize(), 3u);
    EXPECT_EQ(static_cast<LoadedNode*>(loader.Meshes()[2].Get())->name, "Loose"); // in no frame
    EXPECT_EQ(factory.loaders[0], source.GetTextureLoader());

    // "a", "b" for the AnimationSet objects, then "a", "b" again for the block's sets; the broken
    // block adds nothing.
    ASSERT_TRUE(sets);
    // Four sets: two from AnimationSet objects and two from the binary block, with the broken
    // block contributing none.
    ASSERT_EQ(sets->Count(), 4u);
    const char* names[] = {"a", "b", "a", "b"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(sets->At(i)->Name(), names[i]);
    EXPECT_DOUBLE_EQ(sets->At(0)->Duration(), 1.0);
    PoseKey pose;
    // Mid's track in set "a" sampled halfway through its one-second duration.
    ASSERT_TRUE(sets->At(0)->Sample(pose, sets->At(0)->IndexOf("Mid"), 0.5));
    EXPECT_FLOAT_EQ(pose.position.y, 1.5f);
    // The block's sets index their tracks by bone name; S01 is the first.
    EXPECT_EQ(sets->At(2)->IndexOf("S01"), 0);
}

TEST_F(XSceneLoaderTest, TheSkinnedModelLoadsFromAPack)
{
    // The model text without animation, as the check on sets below expects.
    const std::string model = SceneModelText(false);
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(packtool::BuildPack("KQ1100",
        {{"KQ1100.x", std::vector<uint8_t>(model.begin(), model.end()), packtool::EntryForm::Deflated}}, true,
        &pack, &error));
    PackSource source(Write("fish/KQ1100.kmf", std::string(pack.begin(), pack.end())).c_str());
    LoadingFactory factory;
    XSceneLoader loader(&factory);
    StrongHandle<MeshFrame> root;
    std::unique_ptr<AnimationSetList> sets;
    ASSERT_EQ(loader.Load(source, m_device, &root, &sets), S_OK);
    ASSERT_TRUE(root);
    EXPECT_FALSE(sets); // no animation in the file
    ASSERT_EQ(loader.Meshes().size(), 1u);
    auto* body = static_cast<LoadedNode*>(loader.Meshes()[0].Get());
    ASSERT_NE(body->skin, nullptr);
    // Two bone combinations for the skinned body read from the pack.
    EXPECT_EQ(body->skin->CombinationCount(), 2u);
    EXPECT_EQ(factory.loaders[0], source.GetTextureLoader());
    const BoundingBox* box = root->GetBoundingBox();
    ASSERT_NE(box, nullptr);
    // The root's box is the union of the loaded mesh boxes.
    EXPECT_EQ(box->max, Vector3(1, 2, 1));
}

TEST_F(XSceneLoaderTest, AMeshPlacedInSeveralFramesIsMadeOnceAndHungInEach)
{
    // "Shared" is a top-level Mesh referenced by name from frames A, B and C; "Own" is defined
    // inside B.
    std::string text = "xof 0303txt 0032\nMesh Shared { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }\n"
                       "Frame A { {Shared} }\n"
                       "Frame B { {Shared} Mesh Own { 3; 0;0;0;, 0;0;1;, 1;0;0;; 1; 3; 0,1,2;; } }\n";
    // And as often again as a large file could place it.
    text += "Frame C {";
    // Twenty thousand references in one frame check that each reference is hung without loading
    // the mesh again.
    for (int i = 0; i < 20000; ++i)
        text += " {Shared}";
    text += " }\n";
    FileSource source(Write("placed.x", text).c_str());
    LoadingFactory factory;
    XSceneLoader loader(&factory);
    StrongHandle<MeshFrame> root;
    std::unique_ptr<AnimationSetList> sets;
    ASSERT_EQ(loader.Load(source, m_device, &root, &sets), S_OK);
    ASSERT_EQ(loader.Meshes().size(), 2u);
    EXPECT_EQ(factory.loaders.size(), 2u) << "each Mesh object loaded once";
    const auto* shared = static_cast<LoadedNode*>(loader.Meshes()[0].Get());
    EXPECT_EQ(shared->name, "Shared");
    EXPECT_EQ(static_cast<LoadedNode*>(loader.Meshes()[1].Get())->name, "Own");
    ASSERT_TRUE(root);
    // A, the first top-level frame, becomes the root, and B and C are found beneath it.
    ASSERT_EQ(root->Renderables().size(), 1u);
    EXPECT_EQ(root->Renderables()[0].Get(), shared);
    auto* b = dynamic_cast<MeshFrame*>(root->Find("B", nullptr));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Renderables().size(), 2u);
    EXPECT_EQ(b->Renderables()[0].Get(), shared);
    auto* c = dynamic_cast<MeshFrame*>(root->Find("C", nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Renderables().size(), 20000u);
}

TEST_F(XSceneLoaderTest, AFrameMatrixIsTakenAsItStandsAndAFileWithoutFramesHasNoRoot)
{
    FileSource matrix(Write("matrix.x",
        "xof 0302txt 0032\nFrame A { FrameTransformMatrix { 1.5,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16;; } "
        "}\n")
                          .c_str());
    // Without a factory no mesh nodes are made, only frames.
    XSceneLoader loader; // no factory: no meshes
    StrongHandle<MeshFrame> root;
    std::unique_ptr<AnimationSetList> sets;
    ASSERT_EQ(loader.Load(matrix, m_device, &root, &sets), S_OK);
    ASSERT_TRUE(root);
    const float expected[16] = {1.5f, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Byte comparison: the sixteen values must be stored in file order, with no reordering or
    // transposing.
    EXPECT_EQ(std::memcmp(&root->LocalMatrix(), expected, sizeof(expected)), 0);

    FileSource meshOnly(
        Write("mesh.x", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }\n").c_str());
    // The same loader is reused: a file with a mesh but no frame yields no root, and the meshes of
    // the earlier load are no longer listed.
    ASSERT_EQ(loader.Load(meshOnly, m_device, &root, &sets), S_OK);
    EXPECT_FALSE(root);
    EXPECT_TRUE(loader.Meshes().empty());

    FileSource missing(Write("bad.x", "xof 0302txt 0032\nFrame A {\n").c_str());
    // An unterminated frame makes the load fail with E_FAIL and clears both root and sets.
    EXPECT_EQ(loader.Load(missing, m_device, &root, &sets), E_FAIL);
    EXPECT_FALSE(root);
    EXPECT_FALSE(sets);
}

} // namespace
} // namespace tmtest
