// The fish object: set up from the shipped packages, its species key and mouth, the copies the
// world makes of it, held and swimming fish, scale, a model that cannot be built, and the world
// making fish of a package.

#include "aquarium/Fish.h"

#include "aquarium/OceanWorld.h"
#include "engine/io/PackSource.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/FishPartModel.h"
#include "platform/win32/HostPath.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/aquarium/SceneryDevice.h"
#include "tests/fishmodel/AttributeText.h"
#include "tests/fishmodel/SpineScene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tmtest {
namespace {

// KQ2300 maps to 2300 whatever its folder or extension. Any other stem gets a number on first
// request, one above the previous stem's, and keeps that number afterwards.
TEST(SpeciesKeyTest, KQ2300IsItsOwnKeyAndEveryOtherStemASerialNumber)
{
    EXPECT_EQ(SpeciesKey("fish\\KQ2300.kmf"), 2300);
    EXPECT_EQ(SpeciesKey("elsewhere\\KQ2300.x"), 2300);
    const int first = SpeciesKey("fish\\KeyTestA.kmf");
    const int second = SpeciesKey("fish\\KeyTestB.kmf");
    // Earlier requests in the same process may have used numbers already, so only the lower bound
    // and the step of one are fixed.
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    // The key depends on the stem alone, so a different folder and extension still give KeyTestA
    // the number it already had.
    EXPECT_EQ(SpeciesKey("other\\KeyTestA.x"), first);
    EXPECT_EQ(SpeciesKey("fish\\KeyTestB.kmf"), second);
}

// Each test gets a created device. Make builds a fish from a package path, and a failed SetUp is
// reported without ending the test.
class FishTest : public SceneryDeviceTest {
protected:
    void SetUp() override
    {
        SceneryDeviceTest::SetUp();
        CreateDevice();
    }

    StrongHandle<Fish> Make(const char* path)
    {
        PackSource source(path);
        StrongHandle<Fish> fish(new Fish);
        // EXPECT rather than ASSERT lets Make still return the fish, and the streamed path names
        // the package in the failure message.
        EXPECT_EQ(fish->SetUp(source, m_device), S_OK) << path;
        return fish;
    }

    // Advanced with Step by the tests that need time to pass between Update or Render calls.
    SceneTime m_time;
};

TEST_F(FishTest, AFishIsSetUpFromItsPackage)
{
    StrongHandle<Fish> fish = Make("fish\\KQ1100.kmf");
    ASSERT_TRUE(fish->MainMesh());
    EXPECT_EQ(fish->GetName(), "fish\\KQ1100.kmf");
    ASSERT_NE(fish->GetBounds(), nullptr);
    const BoundingBox* box = fish->MainMesh()->GetBoundingBox();
    EXPECT_EQ(fish->GetBounds()->min, box->min);
    EXPECT_EQ(fish->GetBounds()->max, box->max);
    // The agent's length is the depth of the main mesh's box along z.
    EXPECT_FLOAT_EQ(fish->Agent().Length(), box->max.z - box->min.z);
    EXPECT_EQ(fish->Agent().SpeciesKey(), SpeciesKey("KQ1100"));
    EXPECT_FALSE(fish->Sorter()); // no translucent sort for this species
    ASSERT_NE(fish->PartModel(), nullptr);

    // The mouth lies at the middle of the first mouth frame, in body lengths.
    const std::vector<Vector3>* mouth = fish->PartModel()->Registry().Find("mo1");
    ASSERT_NE(mouth, nullptr);
    Vector3 sum(0, 0, 0);
    for (const Vector3& p : *mouth)
        sum += p;
    // Dividing by count times length averages and scales in one step. For example, three points
    // whose z values sum to 3, on a body 4 long, give 3 / (3 * 4) = 0.25.
    const Vector3 expected = sum / (static_cast<float>(mouth->size()) * fish->Agent().Length());
    const float* offset = fish->Attributes()->block.vMouthOffset;
    EXPECT_NEAR(offset[0], expected.x, 1e-6);
    EXPECT_NEAR(offset[1], expected.y, 1e-6);
    EXPECT_NEAR(offset[2], expected.z, 1e-6);
    // At the front of the body.
    EXPECT_GT(offset[2] * fish->Agent().Length(), box->max.z - 0.2f * fish->Agent().Length());

    // The species that sorts its translucent fins, and the one with its own key.
    EXPECT_TRUE(Make("fish\\KQ1900.kmf")->Sorter());
    // Matches SpeciesKeyTest, where the KQ2300 stem keeps its own number.
    EXPECT_EQ(Make("fish\\KQ2300.kmf")->Agent().SpeciesKey(), 2300);
}

// The spine scene has no mouth tag, so the offset from the attribute file is left unchanged.
TEST_F(FishTest, WithoutAMouthFrameTheAttributeFilesMouthStays)
{
    TempDir dir;
    // Packs a spine model and an attribute file holding only the raw block into KQ7.kmf in the
    // temporary folder.
    ASSERT_TRUE(WriteModelPack(
        dir, "KQ7", "KQ7", {{"KQ7.x", SpineScene().File()}, {"KQ7.att", AttFile(RawBlock().Whole())}}));
    PackSource source(platform::WindowsPath(dir.file("KQ7.kmf")).c_str());
    Fish fish;
    ASSERT_EQ(fish.SetUp(source, m_device), S_OK);
    const float* offset = fish.Attributes()->block.vMouthOffset;
    // Exact equality holds because no calculation touches the value read from the file.
    EXPECT_EQ(Vector3(offset[0], offset[1], offset[2]), Vector3(0, 0, 0.5f));
}

TEST_F(FishTest, AMouthOfOneFrameStaysStillAndPlacesTheMouth)
{
    // One mouth frame, told to play forward and back: nothing to play, nothing to divide by.
    TempDir dir;
    SpineScene scene;
    scene.tags = {"mo1"};
    const std::string att
        = AttFile(RawBlock().Whole() + "SubDeformer mo { MorphControl { 2;0;0; 1,1,0,0; 0,0,0,0,0,0; } }\n");
    ASSERT_TRUE(WriteModelPack(dir, "KQ7", "KQ7", {{"KQ7.x", scene.File()}, {"KQ7.att", att}}));
    PackSource source(platform::WindowsPath(dir.file("KQ7.kmf")).c_str());
    Fish fish;
    ASSERT_EQ(fish.SetUp(source, m_device), S_OK);
    // The mo SubDeformer in the attribute text produces an animator under the same name.
    ASSERT_TRUE(fish.PartModel()->Animators().count("mo"));
    // Ten 0.1 s frames must all render without error while that animator has only one frame to
    // work with.
    for (int frame = 0; frame < 10; ++frame) {
        m_time.Step(0.1);
        EXPECT_EQ(fish.Render(m_device, SceneCamera()), S_OK);
    }
    // The strip's first triangle: (0, 0.5, 0), (0, 0.5, -1), (0, -0.5, 0); the model is 4 long.
    const float* offset = fish.Attributes()->block.vMouthOffset;
    // Worked example: the y values average (0.5 + 0.5 - 0.5) / 3 = 0.5 / 3, and dividing by the
    // length of 4 gives about 0.0417. The z values average -1 / 3, giving about -0.0833.
    EXPECT_NEAR(offset[1], 0.5f / 3 / 4, 1e-6);
    EXPECT_NEAR(offset[2], -1.0f / 3 / 4, 1e-6);
}

// A failed build leaves every part empty. Render still returns S_OK and Update still runs on the
// empty fish.
TEST_F(FishTest, AModelThatCannotBeBuiltLeavesAnEmptyFish)
{
    PackSource source("fish\\KQ0000.kmf");
    Fish fish;
    EXPECT_EQ(fish.SetUp(source, m_device), E_FAIL);
    EXPECT_EQ(fish.GetName(), "");
    EXPECT_FALSE(fish.Attributes());
    EXPECT_FALSE(fish.MainMesh());
    EXPECT_EQ(fish.GetBounds(), nullptr);
    EXPECT_EQ(fish.Render(m_device, SceneCamera()), S_OK);
    fish.Update();
}

// The copy shares the mesh, material, attributes, sorter, root frame and part registry. It gets
// its own main mesh wrapper, animator, body and part model.
TEST_F(FishTest, ACopySharesTheModelAndOwnsItsMotion)
{
    StrongHandle<Fish> fish = Make("fish\\KQ1900.kmf");
    fish->SetScale(Vector3(2, 2, 2));
    std::unique_ptr<Fish> copy(fish->Clone());
    EXPECT_EQ(copy->GetName(), fish->GetName());
    EXPECT_NE(copy->MainMesh().Get(), fish->MainMesh().Get());
    EXPECT_EQ(copy->MainMesh()->Mesh().Get(), fish->MainMesh()->Mesh().Get());
    EXPECT_EQ(copy->MainMesh()->GetMaterial().Get(), fish->MainMesh()->GetMaterial().Get());
    EXPECT_EQ(copy->Attributes().Get(), fish->Attributes().Get());
    EXPECT_EQ(copy->Sorter().Get(), fish->Sorter().Get());
    EXPECT_NE(copy->Animator().Get(), fish->Animator().Get());
    EXPECT_EQ(copy->Animator()->RootFrame().Get(), fish->Animator()->RootFrame().Get());
    ASSERT_NE(copy->Body(), nullptr);
    EXPECT_NE(copy->Body(), fish->Body());
    EXPECT_EQ(copy->Body()->GetAttributes(), fish->Attributes().Get());
    EXPECT_NE(copy->PartModel(), fish->PartModel());
    EXPECT_EQ(&copy->PartModel()->Registry(), &fish->PartModel()->Registry());
    EXPECT_EQ(copy->Agent().SpeciesKey(), fish->Agent().SpeciesKey());
    // The scale goes with the copy.
    EXPECT_EQ(copy->GetBounds()->max, fish->GetBounds()->max);
    // The scale is applied to the bounds. A mesh box reaching z = 1 would give bounds reaching z =
    // 2 on both the fish and the copy.
    EXPECT_FLOAT_EQ(copy->GetBounds()->max.z, 2.0f * fish->MainMesh()->GetBoundingBox()->max.z);
}

TEST_F(FishTest, AHeldFishStaysWhereItIsPutAndAFreeOneSwims)
{
    StrongHandle<Fish> held = Make("fish\\KQ1100.kmf");
    StrongHandle<Fish> free(held->Clone());
    Matrix4 placed;
    // Row 3 holds the translation, so this places both fish at (10, -300, 20).
    placed.SetRow(3, Vector3(10, -300, 20));
    held->SetHeld(true);
    EXPECT_TRUE(held->IsHeld());
    held->SetMatrix(placed);
    free->SetMatrix(placed);
    for (int frame = 0; frame < 30; ++frame) {
        m_time.Step(1.0 / 30);
        held->Update();
        free->Update();
        EXPECT_EQ(held->Render(m_device, SceneCamera()), S_OK);
    }
    EXPECT_EQ(held->GetMatrix().Row(3), Vector3(10, -300, 20));
    // After 30 steps of 1/30 s, the free fish has moved more than 0.1 from where it was put.
    EXPECT_GT(Vector3(free->GetMatrix().Row(3) - Vector3(10, -300, 20)).Length(), 0.1f);
}

// Where every frame of a tree lies, depth first.
void FramePlaces(const SceneFrame* frame, std::vector<Vector3>* out)
{
    // Walking the siblings and recursing into each first child lists every frame depth first. Row
    // 3 of the combined matrix is the frame's position.
    for (; frame; frame = frame->NextSibling()) {
        out->push_back(frame->CombinedMatrix().Row(3));
        FramePlaces(frame->FirstChild(), out);
    }
}

// The frames are shared between copies, so PreparePose must write this fish's pose into them
// before they are read back.
std::vector<Vector3> PosedFrames(Fish& fish)
{
    fish.PreparePose();
    std::vector<Vector3> places;
    FramePlaces(fish.Animator()->RootFrame().Get(), &places);
    return places;
}

TEST_F(FishTest, CopiesPoseTheFramesTheyShareEachTimeTheyDrawAlsoWithNoTimePassed)
{
    StrongHandle<Fish> fish = Make("fish\\KQ1900.kmf");
    std::unique_ptr<Fish> copy(fish->Clone());
    Matrix4 here, there;
    here.SetRow(3, Vector3(0, -300, 0));
    there.SetRow(3, Vector3(600, -300, 0));
    fish->SetMatrix(here);
    copy->SetMatrix(there);
    m_time.Step(1.0 / 30);
    fish->Update();
    copy->Update();
    const std::vector<Vector3> first = PosedFrames(*fish);
    const std::vector<Vector3> second = PosedFrames(*copy);
    ASSERT_FALSE(first.empty());
    // The two fish are placed 600 apart, so the last frames of the two poses must also lie more
    // than 300 apart.
    EXPECT_GT(Vector3(first.back() - second.back()).Length(), 300.0f);
    // A frame drawn again before the clock moves (a repaint) poses each fish as it is, not as the
    // copy drawn last left the frames.
    EXPECT_EQ(PosedFrames(*fish), first);
    EXPECT_EQ(PosedFrames(*copy), second);
}

// A second fish of the same package is a separate object sharing the first one's mesh. Both are
// counted in Fishes and attached to the world's ocean box.
TEST_F(FishTest, TheWorldMakesFurtherFishOfAPackageAsCopies)
{
    OceanWorld world;
    // The device is handed to the world before any fish is made and taken back at the end.
    world.OnCreateDevice(m_device, m_pool);
    StrongHandle<Fish> first = world.CreateFish("fish\\KQ4600.kmf", m_device);
    StrongHandle<Fish> second = world.CreateFish("fish\\KQ4600.kmf", m_device);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->MainMesh()->Mesh().Get(), second->MainMesh()->Mesh().Get());
    EXPECT_EQ(world.Fishes().size(), 2u);
    EXPECT_EQ(first->GetSceneObject(), world.OceanBox());
    EXPECT_EQ(first->Agent().GetSceneObject(), world.OceanBox());
    EXPECT_EQ(world.Render(m_device, SceneCamera()), 0);
    // A package whose model cannot be built gives an empty handle.
    EXPECT_FALSE(world.CreateFish("fish\\KQ0000.kmf", m_device));
    world.OnDestroyDevice();
}

} // namespace
} // namespace tmtest
