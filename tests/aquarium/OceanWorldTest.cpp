// The world without a device: the paced step, the back-to-front order, picking by ray, making fish
// by model name, and the fish list against the ocean box.

#include "aquarium/OceanWorld.h"

#include "aquarium/Fish.h"
#include "aquarium/SceneCamera.h"
#include "aquarium/SceneObject.h"
#include "engine/io/DataSource.h"
#include "engine/io/FileSource.h"
#include "engine/io/PackSource.h"
#include "engine/math/WeakHandle.h"
#include "engine/render/TextureLoader.h"

#include "SceneTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

Matrix4 PlacedAt(const Vector3& position, float heading = 0)
{
    Matrix4 m;
    m.RotateY(heading, false);
    m.SetRow(3, position);
    return m;
}

// A fish in the world at position; with a box of the given half extents unless halfExtents is null.
Fish* AddAt(
    OceanWorld& world, const Vector3& position, const Vector3* halfExtents = nullptr, float heading = 0)
{
    StrongHandle<Fish> fish(new Fish);
    world.AddFish(fish);
    if (halfExtents)
        fish->SetModelStandIn(BoundingBox(-*halfExtents, *halfExtents), nullptr);
    fish->SetMatrix(PlacedAt(position, heading));
    return fish.Get();
}

std::vector<Fish*> ListOrder(const OceanWorld& world)
{
    std::vector<Fish*> order;
    for (const StrongHandle<Fish>& fish : world.Fishes())
        order.push_back(fish.Get());
    return order;
}

class OceanWorldTest : public testing::Test {
protected:
    tmtest::SceneTime time;
    OceanWorld world;
};

TEST_F(OceanWorldTest, UpdateNeverStepsTheWorldByTenMillisecondsOrLess)
{
    SceneClock& clock = SceneClock::Instance();
    // Long after the last tick the step comes at once, without sleeping.
    platform::AdvanceClockMilliseconds(40);
    uint64_t before = platform::ClockNanoseconds();
    world.Update();
    EXPECT_EQ(platform::ClockNanoseconds(), before);
    EXPECT_NEAR(clock.GetDt(), 0.040, 1e-9);

    // 4 ms later the world sleeps a millisecond at a time until more than 0.01 s have passed.
    platform::AdvanceClockMilliseconds(4);
    before = platform::ClockNanoseconds();
    const double timeBefore = clock.GetTime();
    world.Update();
    EXPECT_GE(platform::ClockNanoseconds() - before, 6000000u);
    EXPECT_GT(clock.GetDt(), 0.01);
    EXPECT_LE(clock.GetDt(), 0.011 + 1e-9);
    EXPECT_NEAR(clock.GetTime() - timeBefore, clock.GetDt(), 1e-12);
}

TEST_F(OceanWorldTest, RenderSortsBackToFrontAndFishAtEqualDepthKeepTheirOrder)
{
    Fish* a = AddAt(world, Vector3(0, 0, 10));
    Fish* b = AddAt(world, Vector3(20, 0, 10));
    Fish* c = AddAt(world, Vector3(10, 0, 20));
    Fish* d = AddAt(world, Vector3(5, 5, 0));
    Fish* e = AddAt(world, Vector3(30, 0, 30));

    SceneCamera camera;
    // Looking along +z: a and b are level and stay in the order they were added.
    world.Render(nullptr, camera);
    EXPECT_EQ(ListOrder(world), (std::vector<Fish*> {e, c, a, b, d}));

    // Looking along (1, 0, 1), from elsewhere: b and c are level now and keep the last order.
    camera.LookAt(Vector3(-100, 50, 0), Vector3(0, 50, 100), Vector3(0, 1, 0));
    world.Render(nullptr, camera);
    EXPECT_EQ(ListOrder(world), (std::vector<Fish*> {e, c, b, a, d}));

    // Looking back: nearest first.
    camera.LookAt(Vector3(0, 0, 0), Vector3(-1, 0, -1), Vector3(0, 1, 0));
    world.Render(nullptr, camera);
    EXPECT_EQ(ListOrder(world), (std::vector<Fish*> {d, a, c, b, e}));
}

TEST_F(OceanWorldTest, PickFishTakesTheNearestBoxOnTheRay)
{
    struct Placement {
        Vector3 position;
        bool hasBox;
        Vector3 half;
        float heading;
    };
    const Vector3 unit(1, 1, 1);
    const Vector3 rod(50, 1, 1); // long along the fish's own x axis
    const float halfFov = std::tan(3.14159265f / 8);
    struct Case {
        const char* name;
        float nx, ny;
        std::vector<Placement> fish;
        int expected; // index into fish, -1: none
    };
    const Case cases[] = {
        {"nearer of two, far one listed first", 0, 0,
            {{{0, 0, 100}, true, unit, 0}, {{0, 0, 50}, true, unit, 0}}, 1},
        {"equal distance: earlier in the list", 0, 0,
            {{{-0.5f, 0, 100}, true, unit, 0}, {{0.5f, 0, 100}, true, unit, 0}}, 0},
        {"a fish without a box is skipped", 0, 0,
            {{{0, 0, 50}, false, unit, 0}, {{0, 0, 100}, true, unit, 0}}, 1},
        {"off-centre point", 0.5f, -0.5f,
            {{{0, 0, 100}, true, unit, 0},
                {{0.5f * halfFov * 200, -0.5f * halfFov * 200, 200}, true, unit, 0}},
            1},
        {"box placed by its matrix: across the ray", 0, 0, {{{30, 0, 100}, true, rod, 0}}, 0},
        {"box placed by its matrix: turned along it", 0, 0, {{{30, 0, 100}, true, rod, 1.5707964f}}, -1},
        {"beyond the far plane", 0, 0, {{{0, 0, 1500}, true, unit, 0}}, -1},
        {"behind the camera", 0, 0, {{{0, 0, -100}, true, unit, 0}}, -1},
        {"empty world", 0, 0, {}, -1},
    };
    SceneCamera camera; // at the origin looking along +z, far plane 1000
    camera.SetFarPlane(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Clear();
        std::vector<Fish*> made;
        for (const Placement& p : c.fish)
            made.push_back(AddAt(world, p.position, p.hasBox ? &p.half : nullptr, p.heading));
        const StrongHandle<Fish> picked = world.PickFish(c.nx, c.ny, camera);
        EXPECT_EQ(picked.Get(), c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)]);
    }
}

TEST(MakeModelSource, ChoosesTheSourceByTheExtensionWithoutRegardToCase)
{
    enum Kind { None, Pack, File };
    const struct {
        const char* path;
        Kind kind;
    } cases[] = {{"fish\\KQ2300.KMF", Pack}, {"fish\\kq2300.kmf", Pack}, {"fish\\Model.X", File},
        {"model.x", File}, {"model.xx", None}, {"model.kmfx", None}, {"model", None},
        {"models.kmf\\fish", None}, {nullptr, None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        const std::unique_ptr<DataSource> source = MakeModelSource(c.path);
        EXPECT_EQ(dynamic_cast<PackSource*>(source.get()) != nullptr, c.kind == Pack);
        EXPECT_EQ(dynamic_cast<FileSource*>(source.get()) != nullptr, c.kind == File);
    }
}

TEST_F(OceanWorldTest, CreateFishGoesByExtensionAndRetriesAModelThatFailed)
{
    // A model is looked for beside its own folder first; the folder is set only on the way to a
    // model's set-up.
    TextureSearchFolder = "untouched";
    EXPECT_FALSE(world.CreateFish("fish\\Model.xx", nullptr));
    EXPECT_EQ(TextureSearchFolder, "untouched");

    // A loose file source is named after the file. Its set-up fails, so nothing is cached and the
    // next request sets up again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TextureSearchFolder = "untouched";
        EXPECT_FALSE(world.CreateFish("fish\\Model.x", nullptr));
        EXPECT_EQ(TextureSearchFolder, "fish\\");
    }

    // A package that does not open leaves its pack source without a name.
    EXPECT_FALSE(world.CreateFish("fish\\Missing.KMF", nullptr));
    EXPECT_EQ(TextureSearchFolder, "");
    EXPECT_TRUE(world.Fishes().empty());
    EXPECT_TRUE(world.OceanBox()->Group().empty());

    FileSource source("fish\\Model.x");
    EXPECT_FALSE(world.CreateFishes(source, nullptr, 1, 0));
}

TEST_F(OceanWorldTest, FishLiveInTheListAndTheOceanBoxUntilRemoved)
{
    const Matrix4 box = *world.OceanBox()->GetMatrix();
    EXPECT_EQ(box.Row(3), Vector3(0, -500, 0));
    EXPECT_EQ(box.Row(0).Length(), 500.0f);

    StrongHandle<Fish> kept(new Fish);
    WeakHandle<Fish> watch(kept);
    EXPECT_EQ(world.AddFish(kept).Get(), kept.Get());
    // Placed at random inside the box.
    const Vector3 p = kept->GetMatrix().Row(3);
    EXPECT_LE(std::fabs(p.x), 250.0f);
    EXPECT_LE(std::fabs(p.y + 500), 250.0f);
    EXPECT_LE(std::fabs(p.z), 250.0f);
    EXPECT_EQ(kept->GetSceneObject(), world.OceanBox());
    Fish* fish = kept.Get();
    kept.Reset();
    AddAt(world, Vector3(0, 0, 0));
    EXPECT_EQ(world.FindHandle(fish).Get(), fish);

    // A fish not in the world changes nothing.
    StrongHandle<Fish> stranger(new Fish);
    const std::vector<Fish*> before = ListOrder(world);
    EXPECT_FALSE(world.RemoveFish(stranger.Get()));
    EXPECT_FALSE(world.RemoveFish(nullptr));
    EXPECT_EQ(ListOrder(world), before);
    EXPECT_EQ(world.OceanBox()->Group().size(), 2u);
    EXPECT_FALSE(world.FindHandle(stranger.Get()));

    // Removed from both, the fish dies with its last handle.
    EXPECT_TRUE(world.RemoveFish(fish));
    EXPECT_FALSE(watch.IsValid());
    EXPECT_FALSE(world.FindHandle(fish));
    EXPECT_EQ(world.Fishes().size(), 1u);
    EXPECT_EQ(world.OceanBox()->Group().size(), 1u);
    EXPECT_FALSE(world.RemoveFish(fish));
}

TEST_F(OceanWorldTest, ClearEmptiesTheWorldAndDetachesFishHeldElsewhere)
{
    StrongHandle<Fish> held(new Fish);
    world.AddFish(held);
    WeakHandle<Fish> other(world.FindHandle(AddAt(world, Vector3(0, 0, 0))));
    world.Clear();
    EXPECT_TRUE(world.Fishes().empty());
    EXPECT_TRUE(world.OceanBox()->Group().empty());
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(held->GetSceneObject(), nullptr);
}

} // namespace
