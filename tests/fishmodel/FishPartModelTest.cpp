// The parts of a model: tags read into parts and frame groups, the animators the part model makes
// for them from the attribute file or the standard table, the tags hidden from drawing, and the
// copies a further fish of the species gets.

#include "fishmodel/FishPartModel.h"
#include "engine/io/FileSource.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/BoxWaveController.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/HingeDeformer.h"
#include "fishmodel/LoadSingleMesh.h"
#include "fishmodel/MorphDeformer.h"
#include "fishmodel/WaveDeformer.h"
#include "fishmodel/WobbleDeformer.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/AttributeText.h"
#include "tests/fishmodel/MeshText.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

// A body grid (x = 0, y 0..2, z 0..3) textured "body-d.tga"; each tag is one triangle over three
// grid positions.
struct TaggedBody {
    MeshText mesh;
    TaggedBody()
    {
        const int body = mesh.AddMaterial("body-d.tga");
        for (int y = 0; y < 3; ++y) {
            for (int z = 0; z < 4; ++z)
                mesh.Vertex(0.0f, static_cast<float>(y), static_cast<float>(z));
        }
        for (int y = 0; y < 2; ++y) {
            for (int z = 0; z < 3; ++z) {
                const int a = y * 4 + z;
                mesh.faces.push_back({a, a + 4, a + 1, body});
                mesh.faces.push_back({a + 1, a + 4, a + 5, body});
            }
        }
    }
    // A tag triangle over the grid positions (y, z) of the three corners.
    void Tag(const std::string& texture, int y0, int z0, int y1, int z1, int y2, int z2)
    {
        const int material = mesh.AddMaterial(texture);
        mesh.Triangle(Vector3(0, float(y0), float(z0)), Vector3(0, float(y1), float(z1)),
            Vector3(0, float(y2), float(z2)), material);
    }
};

class FishPartModelTest : public NullDeviceTest {
protected:
    StrongHandle<MeshNode> Load(const TaggedBody& body)
    {
        EXPECT_TRUE(WriteFile(m_dir.file("parts.x"), body.mesh.File()));
        FileSource source(platform::WindowsPath(m_dir.file("parts.x")).c_str());
        StrongHandle<MeshNode> node = LoadSingleMesh(source, m_device);
        EXPECT_TRUE(node);
        return node;
    }

    TempDir m_dir;
};

TEST_F(FishPartModelTest, TagsBecomePartsAndNumberedTagsFrameGroups)
{
    TaggedBody body;
    body.Tag("0000-a2.tga", 0, 0, 0, 1, 1, 0); // numbered before any first frame: no group
    body.Tag("0000-fin1.tga", 1, 0, 1, 1, 2, 0);
    body.Tag("0000-fin2.tga", 1, 1, 1, 2, 2, 1);
    body.Tag("0000-fin10.tga", 0, 2, 0, 3, 1, 2); // ends in 0: a plain part
    body.Tag("0000-mo1.tga", 2, 2, 2, 3, 1, 3); // a group of one frame
    body.Tag("0000-gill.tga", 0, 1, 0, 2, 1, 1);
    body.Tag("0000-nodot", 0, 0, 0, 1, 1, 1); // no extension: no tag
    StrongHandle<MeshNode> node = Load(body);
    ASSERT_TRUE(node);
    PartRegistry registry;
    registry.Build({node});

    // Tags match by contained name: the subsets of "0000-fin10.tga" also hold "0000-fin1".
    ASSERT_TRUE(registry.Parts().count("fin"));
    EXPECT_EQ(registry.Parts().at("fin").size(), 9u); // fin1 (3 + 3 of fin10), then fin2 (3)
    EXPECT_EQ(registry.Parts().count("fin10"), 1u);
    EXPECT_EQ(registry.Parts().count("gill"), 1u);
    EXPECT_EQ(registry.Parts().count("mo"), 1u);
    EXPECT_EQ(registry.Parts().count("nodot"), 0u);
    EXPECT_EQ(registry.Parts().count("fin1"), 0u);
    EXPECT_EQ(registry.Parts().count("a"), 0u);
    EXPECT_EQ(registry.Groups(), (std::map<std::string, int> {{"fin", 2}, {"mo", 1}}));
    for (const char* frame : {"a2", "fin1", "fin2", "mo1"})
        EXPECT_EQ(registry.NumberedParts().count(frame), 1u) << frame;
    ASSERT_NE(registry.Find("mo1"), nullptr);
    EXPECT_EQ(registry.Find("mo1")->size(), 3u);
    EXPECT_EQ(registry.Find("a2"), registry.Find("a2"));
    EXPECT_EQ(registry.Find("none"), nullptr);
}

TEST_F(FishPartModelTest, TheAttributeFileChoosesTheAnimatorsTheTableGivesTheRest)
{
    TaggedBody body;
    body.Tag("0000-ta.tga", 0, 2, 0, 3, 1, 3);
    body.Tag("0000-py.tga", 1, 0, 1, 1, 2, 0);
    body.Tag("0000-do.tga", 2, 0, 2, 1, 2, 2);
    body.Tag("0000-ey.tga", 1, 1, 1, 2, 2, 1);
    body.Tag("0000-mo1.tga", 0, 0, 0, 1, 1, 0);
    body.Tag("0000-mo2.tga", 1, 2, 1, 3, 2, 3);
    body.Tag("0000-gill.tga", 0, 1, 0, 2, 1, 2);
    StrongHandle<MeshNode> node = Load(body);
    ASSERT_TRUE(node);
    FishAttributes attributes;
    const std::string att
        = AttFile("SubDeformer ta { HingeControl1 { 0;1;0;0.3;0;0.3; 1; 0;0; 0;0;2;; 0;1;3;; 0;0;2;; 0;"
                  " 1045220557,0,0,0,0,0,0,0,0,0,0; } }\n"
                  "SubDeformer py { }\n"
                  "SubDeformer ey { }\n");
    attributes.Parse(att.data(), att.size());

    FishPartModel parts;
    ASSERT_TRUE(parts.SetUp(attributes, {node}));
    const auto& animators = parts.Animators();
    EXPECT_NE(dynamic_cast<HingeDeformer*>(animators.at("ta").Get()), nullptr);
    EXPECT_EQ(animators.count("py"), 0u);
    EXPECT_NE(dynamic_cast<WobbleDeformer*>(animators.at("ey").Get()), nullptr);
    auto* dorsal = dynamic_cast<WaveDeformer*>(animators.at("do").Get());
    ASSERT_NE(dorsal, nullptr);
    EXPECT_NE(dynamic_cast<MorphDeformer*>(animators.at("mo").Get()), nullptr);
    EXPECT_EQ(animators.count("ab"), 0u);
    EXPECT_EQ(animators.count("gill"), 0u);

    // The map completed: the table's controllers stored, every other part still.
    const auto& controllers = attributes.controllers;
    EXPECT_EQ(controllers.at("do").Get(), dorsal->GetController().Get());
    const auto* wave = dynamic_cast<const BoxWaveController*>(controllers.at("do").Get());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->Control().iMainAxie, 2u);
    EXPECT_FLOAT_EQ(wave->Control().fFalloffRatio, 1.0f);
    EXPECT_FALSE(controllers.at("py"));
    ASSERT_TRUE(controllers.count("ey"));
    EXPECT_FALSE(controllers.at("ey"));
    EXPECT_TRUE(controllers.at("mo"));
    ASSERT_TRUE(controllers.count("gill"));
    EXPECT_FALSE(controllers.at("gill"));
    EXPECT_EQ(controllers.count("ab"), 0u);

    // The tags are not drawn, the body is.
    const MeshWrapper& mesh = *node->Mesh();
    for (size_t s = 0; s < mesh.Subsets().size(); ++s) {
        const MaterialRecord* record = node->RecordOfSubset(s);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(mesh.Subsets()[s].enabled, record->textureName == "body-d.tga") << record->textureName;
    }

    // A further fish: its own animators over the same vertices and controllers.
    FishPartModel copy(parts);
    EXPECT_EQ(&copy.Registry(), &parts.Registry());
    EXPECT_EQ(copy.MainMesh(), parts.MainMesh());
    ASSERT_EQ(copy.Animators().size(), animators.size());
    for (const auto& [name, animator] : animators) {
        const PartAnimator& own = *copy.Animators().at(name);
        EXPECT_NE(&own, animator.Get()) << name;
        EXPECT_EQ(&own.Vertices(), &animator->Vertices()) << name;
        EXPECT_EQ(own.GetController().Get(), animator->GetController().Get()) << name;
    }
    EXPECT_TRUE(copy.ApplyPartAnimators(*node));
}

} // namespace
} // namespace tmtest
