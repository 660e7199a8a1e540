// Bubbles: a bubble's life, size and strip frames, the emitter's sources and the reuse of dead
// bubbles, and vents whose bubbles rise to about the surface.

#include "aquarium/BubbleEmitter.h"

#include "aquarium/BubbleVent.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SandGround.h"
#include "aquarium/SceneCamera.h"
#include "tests/aquarium/SceneTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace tmtest {
namespace {

TEST(BubbleParticleTest, ABubbleGrowsShrinksStepsItsFramesAndDiesAtTheEndOfItsLife)
{
    SceneTime time;
    const struct {
        float life, size;
    } sizes[] = {{0, 0.8f}, {0.25f, 0.85f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {1, 0}};
    for (const auto& c : sizes) {
        BubbleParticle bubble;
        bubble.size = 4.0f;
        bubble.life = c.life;
        EXPECT_NEAR(bubble.HalfSize(), 4.0f * c.size, 1e-5f) << c.life;
    }

    BubbleParticle bubble;
    bubble.rate = 0.5f;
    float expectedV = 0.0f;
    for (int step = 1; step <= 39; ++step) {
        EXPECT_FALSE(bubble.Step(0.051f)) << step;
        // A frame step every 0.05 s; below -10 the strip starts over.
        expectedV -= 0.25f;
        if (expectedV < -10.0f)
            expectedV = 0.0f;
        EXPECT_EQ(bubble.frameV, expectedV) << step;
    }
    EXPECT_TRUE(bubble.Step(0.051f));
    EXPECT_EQ(bubble.life, 1.0f);
}

TEST(BubbleEmitterTest, SourcesMakeBubblesThatRiseDieAndAreMadeAgainFromTheDead)
{
    SceneTime time;
    BubbleEmitter& emitter = BubbleEmitter::Instance();
    emitter.Clear();
    const Vector3 vent(100, -1150, 200);
    emitter.AddSource(std::make_unique<BubbleVent>(vent, 10.0f, 7u));

    float highest = -FLT_MAX;
    size_t most = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        time.Step(1.0 / 30);
        emitter.Update();
        most = std::max(most, emitter.Store().live.size());
        for (const BubbleParticle& bubble : emitter.Store().live) {
            EXPECT_GE(bubble.position.y, vent.y - 10.0f);
            highest = std::max(highest, bubble.position.y);
        }
        if (frame == 400) {
            // The vent's ten seconds are over; its bubbles rise on.
            EXPECT_TRUE(emitter.Store().sources.empty());
            EXPECT_FALSE(emitter.Store().live.empty());
        }
    }
    EXPECT_GT(most, 10u);
    // Up to about the surface, and then gone.
    EXPECT_GT(highest, OceanWorld::SurfaceHeight() - 400.0f);
    EXPECT_LT(highest, OceanWorld::SurfaceHeight() + 150.0f);
    EXPECT_TRUE(emitter.Store().live.empty());
    const size_t dead = emitter.Store().free.size();
    EXPECT_GE(dead, most);

    // New bubbles take the places of dead ones.
    BubbleParticle bubble;
    bubble.size = 3.0f;
    emitter.Emit(bubble);
    emitter.Emit(bubble);
    EXPECT_EQ(emitter.Store().live.size(), 2u);
    EXPECT_EQ(emitter.Store().free.size(), dead - 2);
    emitter.Clear();
    EXPECT_EQ(emitter.Store().free.size(), dead);
}

TEST(BubbleVentTest, VentsLieOnTheGroundInViewAhead)
{
    SceneCamera camera;
    Matrix4 placement;
    placement.SetOrientation(Vector3(0, -0.3f, 1), Vector3(0, 1, 0), true);
    placement.SetRow(3, Vector3(500, -300, -200));
    camera.SetPlacement(placement);
    SandGround sand(20, 20, 2000.0f, 2000.0f, -1200.0f);
    VentRandom random(3u);
    for (int i = 0; i < 50; ++i) {
        const std::unique_ptr<BubbleVent> vent = PlaceVentAhead(camera, &sand, random);
        const Vector3 d = vent->Position() - camera.GetPosition();
        const float ahead = d.z, across = d.x;
        EXPECT_GE(ahead, 300.0f * 0.82f);
        EXPECT_LE(std::sqrt(ahead * ahead + across * across), 1500.0f + 1e-2f);
        EXPECT_LE(std::fabs(across), ahead * 0.7f);
        EXPECT_EQ(vent->Position().y, sand.Height(vent->Position().x, vent->Position().z));
    }
    // Without ground, on the floor.
    EXPECT_EQ(PlaceVentAhead(camera, nullptr, random)->Position().y, OceanWorld::FloorHeight());
}

} // namespace
} // namespace tmtest
