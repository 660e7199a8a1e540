// The spine a mesh without one is given: its chain of frames along z, each vertex's weights
// between its two nearest frames, the offsets that leave the mesh where it was, and a mesh too
// flat to bend.

#include "engine/io/FileSource.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/SkinBinding.h"
#include "fishmodel/BuildProceduralSpine.h"
#include "fishmodel/LoadSingleMesh.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/MeshText.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tmtest {
namespace {

float Smoothstep(float x)
{
    return (3.0f - 2.0f * x) * x * x;
}

class ProceduralSpineTest : public NullDeviceTest {
protected:
    // A mesh of one triangle at each z (all three corners), textured "body-d.tga".
    StrongHandle<MeshNode> Load(const std::vector<float>& zs)
    {
        MeshText mesh;
        const int body = mesh.AddMaterial("body-d.tga");
        for (float z : zs)
            mesh.Triangle(Vector3(0, 0, z), Vector3(0, 1, z), Vector3(0.5f, 0.5f, z), body);
        EXPECT_TRUE(WriteFile(m_dir.file("rigid.x"), mesh.File()));
        FileSource source(platform::WindowsPath(m_dir.file("rigid.x")).c_str());
        StrongHandle<MeshNode> node = LoadSingleMesh(source, m_device);
        EXPECT_TRUE(node);
        return node;
    }

    // Vertex -> (bone -> weight).
    static std::map<DWORD, std::map<DWORD, float>> Weights(ID3DXSkinInfo* skin)
    {
        std::map<DWORD, std::map<DWORD, float>> weights;
        for (DWORD bone = 0; bone < skin->GetNumBones(); ++bone) {
            const DWORD count = skin->GetNumBoneInfluences(bone);
            std::vector<DWORD> vertices(count);
            std::vector<float> values(count);
            if (count)
                skin->GetBoneInfluence(bone, vertices.data(), values.data());
            for (DWORD i = 0; i < count; ++i)
                weights[vertices[i]][bone] = values[i];
        }
        return weights;
    }

    TempDir m_dir;
};

TEST_F(ProceduralSpineTest, AChainOfThirteenFramesFromHeadToTail)
{
    StrongHandle<MeshNode> node = Load({-1.0f, 1.0f});
    ASSERT_TRUE(node);
    StrongHandle<MeshFrame> root = BuildProceduralSpine(*node);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "Scene_Root");
    const struct {
        const char* name;
        float z;
    } chain[] = {{"S01", 1.0f}, {"S01A", 0.825f}, {"S01B", 0.65f}, {"S01C", 0.475f}, {"S02", 0.3f},
        {"S02A", 0.15f}, {"S02B", 0.0f}, {"S02C", -0.15f}, {"S03", -0.3f}, {"S03A", -0.475f}, {"S04", -0.65f},
        {"S04A", -0.825f}, {"S05", -1.0f}};
    SceneFrame* frame = root->FirstChild();
    for (const auto& link : chain) {
        SCOPED_TRACE(link.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Name(), link.name);
        EXPECT_NEAR(frame->CombinedMatrix()._43, link.z, 1e-5);
        EXPECT_EQ(frame->NextSibling(), nullptr);
        frame = frame->FirstChild();
    }
    EXPECT_EQ(frame, nullptr);

    // The node is skinned over the chain, and each bone's offset undoes its frame: at rest the
    // mesh stays where it was.
    ASSERT_TRUE(node->Skin());
    ID3DXSkinInfo* skin = node->Skin()->Skin();
    ASSERT_EQ(skin->GetNumBones(), 13u);
    for (DWORD bone = 0; bone < 13; ++bone) {
        SCOPED_TRACE(bone);
        EXPECT_EQ(std::string(skin->GetBoneName(bone)), chain[bone].name);
        SceneFrame* own = root->Find(chain[bone].name, nullptr);
        const Matrix4 rest = Matrix4(*skin->GetBoneOffsetMatrix(bone)) * own->CombinedMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(rest.m[i / 4][i % 4], Matrix4::Identity().m[i / 4][i % 4], 1e-5);
    }
}

TEST_F(ProceduralSpineTest, EachVertexBlendsBetweenItsNearestFrames)
{
    const float middle = Smoothstep(1.0f - (0.6f - 0.475f) / 0.175f + 0.5f);
    const struct {
        float z;
        std::map<DWORD, float> weights;
    } cases[] = {
        {1.0f, {{0, 1.0f}}}, // on the head frame
        {0.95f, {{0, 1.0f}}}, // the front half of the first segment
        {0.3f, {{3, 0.5f}, {4, 0.5f}}}, // on a spine frame: shared with the frame before
        {0.6f, {{2, middle}, {1, 1.0f - middle}}},
        {-1.0f, {{11, 1.0f}}}, // the tail end: the last frame takes no weight
        {-0.99f, {{11, 1.0f}}},
    };
    std::vector<float> zs;
    for (const auto& c : cases)
        zs.push_back(c.z);
    StrongHandle<MeshNode> node = Load(zs);
    ASSERT_TRUE(node);
    ASSERT_TRUE(BuildProceduralSpine(*node));
    const auto weights = Weights(node->Skin()->Skin());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].z);
        for (DWORD corner = 0; corner < 3; ++corner) {
            const DWORD vertex = static_cast<DWORD>(i * 3 + corner);
            ASSERT_TRUE(weights.count(vertex));
            const auto& got = weights.at(vertex);
            ASSERT_EQ(got.size(), cases[i].weights.size());
            for (const auto& [bone, weight] : cases[i].weights) {
                ASSERT_TRUE(got.count(bone)) << bone;
                EXPECT_NEAR(got.at(bone), weight, 1e-4) << bone;
            }
        }
    }
}

TEST_F(ProceduralSpineTest, AMeshWithNoLengthGetsNoSpine)
{
    StrongHandle<MeshNode> node = Load({0.5f, 0.5f});
    ASSERT_TRUE(node);
    EXPECT_FALSE(BuildProceduralSpine(*node));
    EXPECT_FALSE(node->Skin());
    MeshNode empty;
    EXPECT_FALSE(BuildProceduralSpine(empty));
}

} // namespace
} // namespace tmtest
