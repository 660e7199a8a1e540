// Fish models set up from their sources: every shipped species and the food pellet on its road,
// and the model files that test the rules: the spine count choosing the body, two skinned meshes,
// a skinned mesh without frames, the skinned mesh listed later, a missing attribute file, a body
// without its "-d." texture, two-sided models, a pack with the wrong header, rigid meshes given a
// spine, timing files good, broken and out of range, and a loose X file with and without its side
// files.

#include "engine/io/FileSource.h"
#include "engine/io/PackSource.h"
#include "engine/render/MeshWrapper.h"
#include "fishmodel/ConfigXml.h"
#include "fishmodel/FishPartModel.h"
#include "fishmodel/SetUpFishModel.h"
#include "fishmodel/SpineFishBody.h"
#include "platform/win32/HostPath.h"
#include "tests/aquarium/SceneryDevice.h"
#include "tests/fishmodel/AnimationBlockBytes.h"
#include "tests/fishmodel/AttributeText.h"
#include "tests/fishmodel/SpineScene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tmtest {
namespace {

// What SetUpFishModel hands out.
struct Model {
    bool built = false;
    StrongHandle<FishAttributes> attributes;
    StrongHandle<ModelAnimator> animator;
    std::unique_ptr<RigidFishBody> body;
    ModelMeshList meshes;

    bool Spine() const { return dynamic_cast<SpineFishBody*>(body.get()) != nullptr; }
};

std::string Timing(const std::vector<kiv::sev::SpeedInterval>& intervals)
{
    ConfigXml config;
    config.GetIntervals() = intervals;
    std::ostringstream out;
    config.Save(out);
    return out.str();
}

// An animation file of one block whose first set runs a second (S01 keyed at 0 and 4800).
std::string OneSecondAnimation()
{
    BlockBytes b;
    b.U32(1).Name("Swim").U32(1).Name("S01").U32(2).Key(0, 0).Key(4800, 1);
    return std::string("xof 0303txt 0032\n") + ModelTemplates::AnimationTemplates() + b.XObject("Swim");
}

class FishModelSetupTest : public SceneryDeviceTest {
protected:
    void SetUp() override
    {
        SceneryDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        CreateDevice();
    }

    Model Build(DataSource& source)
    {
        Model model;
        model.built
            = SetUpFishModel(source, model.attributes, model.animator, m_device, model.body, model.meshes);
        return model;
    }
    // A package KQ7.kmf of the entries.
    Model BuildPack(
        const std::vector<std::pair<std::string, std::string>>& entries, const std::string& header = "KQ7")
    {
        EXPECT_TRUE(WriteModelPack(m_dir, "KQ7", header, entries));
        PackSource source(platform::WindowsPath(m_dir.file("KQ7.kmf")).c_str());
        return Build(source);
    }

    TempDir m_dir;
};

TEST_F(FishModelSetupTest, EveryShippedModelSetsUpOnItsRoad)
{
    const struct {
        const char* path;
        bool procedural; // no skinned mesh: one rigid mesh on a built spine
        bool spine; // a spine body, else a rigid body
        bool textured;
    } cases[] = {
        {"fish\\KQ1100.kmf", false, true, true},
        {"fish\\KQ1203.kmf", true, true, true},
        {"fish\\KQ1900.kmf", false, true, true},
        {"fish\\KQ2300.kmf", false, false, true},
        {"fish\\KQ3500.kmf", false, true, true},
        {"fish\\KQ4600.kmf", false, true, true},
        {"fish\\KQ5700.kmf", false, true, true},
        {"fish\\KQ6800.kmf", false, true, true},
        {"fish\\KQ7900.kmf", false, true, true},
        {"fish\\KQ8900.kmf", false, true, true},
        {"fish\\KQ9900.kmf", false, true, true},
        {"media\\food.kmf", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PackSource source(c.path);
        Model model = Build(source);
        ASSERT_TRUE(model.built);
        ASSERT_TRUE(model.attributes);
        ASSERT_TRUE(model.animator);
        ASSERT_TRUE(model.body);
        EXPECT_EQ(model.Spine(), c.spine);
        ASSERT_FALSE(model.meshes.empty());
        MeshNode& main = *model.meshes.front();
        ASSERT_TRUE(main.Skin());
        EXPECT_GT(main.Skin()->Skin()->GetNumBones(), 0u);
        EXPECT_LE(main.Skin()->PaletteSize(), 20u);
        EXPECT_TRUE(main.GetMaterial());
        const SceneFrame* root = model.animator->RootFrame().Get();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Name(), "Scene_Root");
        if (c.procedural) {
            EXPECT_EQ(model.meshes.size(), 1u);
            EXPECT_EQ(main.Skin()->Skin()->GetNumBones(), 13u);
            EXPECT_FLOAT_EQ(model.attributes->block.fHeadRatio,
                static_cast<SpineFishBody*>(model.body.get())->GetHeadRatio());
        }
        // The body texture, or none (and then no layers and no lightmaps).
        bool body = false;
        for (const MaterialRecord& record : main.MaterialRecords())
            body = body || record.textureName.find("-d.") != std::string::npos;
        EXPECT_EQ(body, c.textured);
        if (!c.textured) {
            EXPECT_EQ(model.attributes->block.bLayers, 0);
            EXPECT_EQ(model.attributes->block.bLightmap, 0);
        }
        // Every tagged part with something to do finds its vertices in the body, which are the
        // vertices of the "-d." subsets: a model without that texture moves no part.
        FishPartModel parts;
        parts.SetUp(*model.attributes, model.meshes);
        EXPECT_EQ(parts.Animators().empty(), parts.Registry().Parts().empty());
        for (const auto& [name, animator] : parts.Animators())
            EXPECT_EQ(animator->Vertices().empty(), !c.textured) << name;
        for (const auto& [name, positions] : parts.Registry().Parts()) {
            if (model.attributes->controllers.count(name) && model.attributes->controllers.at(name)) {
                EXPECT_TRUE(parts.Animators().count(name)) << name;
            }
        }
        // Tags are hidden; translucent subsets are drawn only where the species has them.
        size_t hidden = 0;
        for (const SubsetRecord& subset : main.Mesh()->Subsets())
            hidden += subset.enabled ? 0 : 1;
        EXPECT_EQ(hidden > 0, !parts.Registry().Parts().empty());
    }
}

TEST_F(FishModelSetupTest, TheNumberOfSpineFramesChoosesTheBody)
{
    const struct {
        std::vector<std::string> chain;
        bool spine;
    } cases[] = {
        {{"S01", "S02", "S03"}, false},
        {{"S01", "S02", "S03", "S04"}, true},
        {{"S01", "S02", "S04", "S05"}, false}, // counted up to the first gap: 2
        {{"S01", "S02", "S03", "S04", "S05", "S06"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain.size());
        SpineScene scene;
        scene.chain = c.chain;
        Model model = BuildPack({{"KQ7.x", scene.File()}});
        ASSERT_TRUE(model.built);
        EXPECT_EQ(model.Spine(), c.spine);
    }
}

TEST_F(FishModelSetupTest, ScenesThatCannotMakeAFishFailAndHandOutOnlyTheAttributes)
{
    SpineScene twoSkins;
    twoSkins.meshes = {true, false, true};
    SpineScene noFrames;
    noFrames.frames = false;
    const struct {
        const char* name;
        std::string scene;
        std::string header;
    } cases[] = {
        {"two skinned meshes", twoSkins.File(), "KQ7"},
        {"a skinned mesh without frames", noFrames.File(), "KQ7"},
        {"no mesh at all", "xof 0303txt 0032\nFrame Scene_Root { }\n", "KQ7"},
        {"the pack's header names another model", SpineScene().File(), "KQ8"},
        {"a damaged scene", "xof 0303txt 0032\nFrame Scene_Root { Mesh { 3; 0;0;0;", "KQ7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model = BuildPack(
            {{"KQ7.x", c.scene}, {"KQ7.att", AttFile(RawBlock().Float(4, 0.7f).Whole())}}, c.header);
        EXPECT_FALSE(model.built);
        EXPECT_TRUE(model.attributes);
        EXPECT_FALSE(model.animator);
        EXPECT_FALSE(model.body);
        EXPECT_TRUE(model.meshes.empty());
    }
}

TEST_F(FishModelSetupTest, ASkinnedMeshListedLaterBecomesTheMainMesh)
{
    SpineScene scene;
    scene.meshes = {false, false, true};
    Model model = BuildPack({{"KQ7.x", scene.File()}});
    ASSERT_TRUE(model.built);
    ASSERT_EQ(model.meshes.size(), 3u);
    EXPECT_TRUE(model.meshes[0]->Skin());
    EXPECT_FALSE(model.meshes[1]->Skin());
    EXPECT_FALSE(model.meshes[2]->Skin());
    EXPECT_TRUE(model.meshes[0]->GetMaterial());
    EXPECT_FALSE(model.meshes[2]->GetMaterial());
}

TEST_F(FishModelSetupTest, TheAttributeFileAndTheBodyTextureDecideTheBlock)
{
    // Without ".att" the block keeps its constructor values, uncorrected.
    Model bare = BuildPack({{"KQ7.x", SpineScene().File()}});
    ASSERT_TRUE(bare.built);
    EXPECT_FLOAT_EQ(bare.attributes->block.fWaveScale, 0.0f);
    EXPECT_FLOAT_EQ(bare.attributes->block.fDrag, 0.0f);
    EXPECT_FLOAT_EQ(bare.attributes->block.fNormalSpeed, 0.2f);

    // Layers and lightmaps need a "-d." texture; two-sided marks every subset.
    SpineScene plain;
    plain.texture = "plain.tga";
    const std::string flags = AttFile(RawBlock().Byte(25, 1).Byte(26, 1).Byte(29, 1).Byte(31, 1).Whole());
    Model untextured = BuildPack({{"KQ7.x", plain.File()}, {"KQ7.att", flags}});
    ASSERT_TRUE(untextured.built);
    EXPECT_EQ(untextured.attributes->block.bLayers, 0);
    EXPECT_EQ(untextured.attributes->block.bLightmap, 0);
    EXPECT_EQ(untextured.attributes->block.bBlurLightmap, 1);
    for (const SubsetRecord& subset : untextured.meshes[0]->Mesh()->Subsets())
        EXPECT_TRUE(subset.twoSided);

    Model textured = BuildPack({{"KQ7.x", SpineScene().File()}, {"KQ7.att", flags}});
    ASSERT_TRUE(textured.built);
    EXPECT_EQ(textured.attributes->block.bLayers, 1);
    EXPECT_EQ(textured.attributes->block.bLightmap, 1);
}

TEST_F(FishModelSetupTest, ARigidMeshIsGivenASpineAndASpineBody)
{
    SpineScene scene;
    scene.meshes = {false};
    scene.chain = {"S01", "S02", "S03"}; // frames of the file are not the spine it gets
    Model model
        = BuildPack({{"KQ7.x", scene.File()}, {"KQ7.att", AttFile(RawBlock().Float(60, 0.9f).Whole())},
            {"KQ7.time", Timing({{0.1f, 0.2f, 0.5f}})}});
    ASSERT_TRUE(model.built);
    EXPECT_TRUE(model.Spine());
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_TRUE(model.meshes[0]->Skin());
    EXPECT_EQ(model.meshes[0]->Skin()->Skin()->GetNumBones(), 13u);
    EXPECT_NE(model.animator->RootFrame()->Find("S04A", nullptr), nullptr);
    EXPECT_FLOAT_EQ(
        model.attributes->block.fHeadRatio, static_cast<SpineFishBody*>(model.body.get())->GetHeadRatio());
    // A cycle of no length takes no speed windows.
    EXPECT_FALSE(model.body->GetSpeedWindows());
}

TEST_F(FishModelSetupTest, TimingFilesLaySpeedWindowsOnTheSwimCycle)
{
    const struct {
        const char* name;
        std::string timing;
        std::vector<std::pair<float, float>> windows; // start and end, as shares of the cycle
    } cases[] = {
        {"two intervals", Timing({{0.1f, 0.3f, 0.5f}, {0.6f, 0.7f, 1.0f}}), {{0.1f, 0.3f}, {0.6f, 0.7f}}},
        {"none", Timing({}), {}},
        {"beyond the cycle: clamped, or dropped when nothing is left",
            Timing({{0.8f, 1.5f, 0.5f}, {1.2f, 1.4f, 1.0f}}), {{0.8f, 1.0f}}},
        {"a count larger than the items: the items read",
            [] {
                std::string text = Timing({{0.2f, 0.4f, 0.5f}});
                const size_t at = text.find("<count>1</count>");
                return text.replace(at, 16, "<count>5</count>");
            }(),
            {{0.2f, 0.4f}}},
        {"not an archive", "<nonsense", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model = BuildPack(
            {{"KQ7.x", SpineScene().File()}, {"KQ7.anim", OneSecondAnimation()}, {"KQ7.time", c.timing}});
        ASSERT_TRUE(model.built);
        const RefPtr<SpeedWindows>& windows = model.body->GetSpeedWindows();
        if (c.windows.empty()) {
            EXPECT_FALSE(windows);
            continue;
        }
        ASSERT_TRUE(windows);
        EXPECT_FLOAT_EQ(windows->Period(), 1.0f);
        ASSERT_EQ(windows->Windows().size(), c.windows.size());
        for (size_t i = 0; i < c.windows.size(); ++i) {
            EXPECT_NEAR(windows->Windows()[i].start, c.windows[i].first, 1e-6);
            EXPECT_NEAR(windows->Windows()[i].end, c.windows[i].second, 1e-6);
        }
        EXPECT_EQ(GetImpl(windows->Phase()), GetImpl(model.animator->GetStepPhase(0)));
    }
}

TEST_F(FishModelSetupTest, ALooseModelReadsItsSideFilesOnlyBesideItsAttributeFile)
{
    SpineScene scene;
    scene.extra = "AnimationSet Own { Animation { { S02 } AnimationKey { 2; 2; 0; 3; 0,0,0;;, 9600; 3; "
                  "0,1,0;;; } } }\n";
    ASSERT_TRUE(WriteFile(m_dir.file("Fish/KQ5.x"), scene.File()));
    ASSERT_TRUE(WriteFile(m_dir.file("Fish/KQ5.anim"), OneSecondAnimation()));
    ASSERT_TRUE(WriteFile(m_dir.file("Fish/KQ5.time"), Timing({{0.25f, 0.5f, 0.5f}})));
    const std::string path = platform::WindowsPath(m_dir.file("Fish/KQ5.x"));
    {
        FileSource source(path.c_str());
        Model model = Build(source);
        ASSERT_TRUE(model.built);
        EXPECT_FLOAT_EQ(model.attributes->block.fWaveScale, 0.0f); // defaults
        EXPECT_FALSE(model.body->GetSpeedWindows());
        ASSERT_EQ(model.animator->SourceCount(), 1);
        EXPECT_DOUBLE_EQ(model.animator->GetSequenceLength("A"), 2.0); // the scene's own set
    }
    ASSERT_TRUE(WriteFile(m_dir.file("Fish/KQ5.att"), AttFile(RawBlock().Whole())));
    {
        FileSource source(path.c_str());
        Model model = Build(source);
        ASSERT_TRUE(model.built);
        EXPECT_FLOAT_EQ(model.attributes->block.fWaveScale, 1.0f);
        EXPECT_DOUBLE_EQ(model.animator->GetSequenceLength("A"), 1.0); // the animation file's
        ASSERT_TRUE(model.body->GetSpeedWindows());
        EXPECT_NEAR(model.body->GetSpeedWindows()->Windows()[0].start, 0.25f, 1e-6);
    }
}

} // namespace
} // namespace tmtest
