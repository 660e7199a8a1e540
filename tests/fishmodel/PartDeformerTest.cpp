// The part animators on a small body: a fin that waves, a fin that rows about its hinge, a mouth
// that plays frames and eyes that turn, each found among the body's vertices by its tagged
// positions; the default controllers fitted to a part's box; and the controllers' settings.

#include "engine/io/FileSource.h"
#include "engine/io/SceneClock.h"
#include "engine/render/FaceSorter.h"
#include "fishmodel/BoxWaveController.h"
#include "fishmodel/HingeController.h"
#include "fishmodel/HingeDeformer.h"
#include "fishmodel/LoadSingleMesh.h"
#include "fishmodel/MorphController.h"
#include "fishmodel/MorphDeformer.h"
#include "fishmodel/PartRegistry.h"
#include "fishmodel/VertexPositions.h"
#include "fishmodel/WaveDeformer.h"
#include "fishmodel/WobbleDeformer.h"
#include "platform/win32/ClockControl.h"
#include "platform/win32/HostPath.h"
#include "tests/fishmodel/MeshText.h"
#include "tests/platform/d3d9/NullDeviceTest.h"
#include "tests/support/TempDir.h"

#include <crtrand.h>

#include <gtest/gtest.h>

#include <cmath>

namespace tmtest {
namespace {

constexpr float kPi = 3.1415927f;

// A body in the x = 0 plane, z 0..4 by y 0..1 (a grid of 5 x 3 vertices), an eye triangle on each
// side at x = -1 and x = 1, all textured "body-d.tga"; the fin tags repeat the grid's upper two
// rows, the eye tags the eye triangles.
MeshText Body()
{
    MeshText mesh;
    const int body = mesh.AddMaterial("body-d.tga");
    const int fin = mesh.AddMaterial("0000-fin.tga");
    const int eyes = mesh.AddMaterial("0000-ey.tga");
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column)
            mesh.Vertex(0.0f, 0.5f * row, static_cast<float>(column));
    }
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int a = row * 5 + column;
            mesh.faces.push_back({a, a + 5, a + 1, body});
            mesh.faces.push_back({a + 1, a + 5, a + 6, body});
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 a(side, 0.4f, 3.7f), b(side, 0.6f, 3.7f), c(side, 0.5f, 3.9f);
        mesh.Triangle(a, b, c, body);
        mesh.Triangle(a, b, c, eyes);
    }
    for (int column = 0; column < 4; ++column) {
        const float z = static_cast<float>(column);
        mesh.Triangle(Vector3(0, 0.5f, z), Vector3(0, 1, z), Vector3(0, 0.5f, z + 1), fin);
        mesh.Triangle(Vector3(0, 0.5f, z + 1), Vector3(0, 1, z), Vector3(0, 1, z + 1), fin);
    }
    return mesh;
}

class PartDeformerTest : public NullDeviceTest {
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        platform::UseManualClock(1000000000ull);
        SceneClock::Instance().Start(30);
        ASSERT_TRUE(WriteFile(m_dir.file("body.x"), Body().File()));
        FileSource source(platform::WindowsPath(m_dir.file("body.x")).c_str());
        m_node = LoadSingleMesh(source, m_device);
        ASSERT_TRUE(m_node);
        m_sorter.SortFaces(*m_node);
        m_registry.Build({m_node});
    }
    void TearDown() override
    {
        m_node.Reset();
        platform::UseRealClock();
        NullDeviceTest::TearDown();
    }

    // Scene time at t seconds.
    static void At(double t)
    {
        SceneClock& clock = SceneClock::Instance();
        clock.Start(30);
        platform::AdvanceClock(static_cast<uint64_t>(t * 1e9));
        clock.Tick(0.0);
    }

    Vector3 Position(uint32_t index)
    {
        VertexPositions vertices(m_node->Mesh()->Mesh(), D3DLOCK_READONLY);
        return vertices.Get(index);
    }

    TempDir m_dir;
    StrongHandle<MeshNode> m_node;
    FaceSorter m_sorter;
    PartRegistry m_registry;
};

TEST_F(PartDeformerTest, TheBodyAndItsTagsAreFound)
{
    // The body's vertices (15 of the grid, 3 of each eye), the fin's ten positions, the eyes' six.
    EXPECT_EQ(m_sorter.Vertices().size(), 21u);
    ASSERT_NE(m_registry.Find("fin"), nullptr);
    EXPECT_EQ(m_registry.Find("fin")->size(), 24u); // each of its 24 tag vertices, repeats kept
    ASSERT_NE(m_registry.Find("ey"), nullptr);
    EXPECT_EQ(m_registry.Find("ey")->size(), 6u);
}

TEST_F(PartDeformerTest, AWaveRunsAlongTheMainAxisAndPinchesTheFalloffAxis)
{
    auto* controller = new BoxWaveController;
    BoxWaveControl& c = controller->Control();
    c = BoxWaveControl {0.0f, 0.0f, 4.0f, 0.2f, 0.0f, 0.5f, 2, 1, 0, {0, 0.5f, 0}, {0, 1, 4}};
    WaveDeformer wave;
    ASSERT_TRUE(wave.Setup(
        *m_registry.Find("fin"), *m_node, m_sorter, StrongHandle<PartController>(controller), "fin"));
    EXPECT_EQ(wave.Vertices().size(), 24u); // 24 tag positions, each matching one grid vertex
    At(1.0);
    ASSERT_TRUE(wave.Apply(*m_node));
    // Grid vertex (0, 1, 2): t = 0.5, d = sin(0.5 x 0.5 pi) x 0.2; y pinched by 0.1 x d / 0.5.
    const float d = std::sin(0.25f * kPi) * 0.2f;
    const Vector3 moved = Position(12);
    EXPECT_NEAR(moved.x, d, 1e-5);
    EXPECT_NEAR(moved.y, 1.0f - 0.1f * d / 0.5f, 1e-5);
    EXPECT_NEAR(moved.z, 2.0f, 1e-6);
    // The bottom row is no part of the fin.
    EXPECT_NEAR(Position(2).x, 0.0f, 1e-7);
    ASSERT_TRUE(wave.Restore(*m_node));
    EXPECT_NEAR(Position(12).x, 0.0f, 1e-7);
    EXPECT_NEAR(Position(12).y, 1.0f, 1e-7);
}

TEST_F(PartDeformerTest, TheWaveFadesAcrossTheFalloffAxis)
{
    // Main z, falloff y, wave x over the box y 0..1, z 0..4; at z = 2 the wave is at its crest 1.
    BoxWaveControl c {0.0f, -1.0f, 4.0f, 1.0f, 0.0f, 1.0f, 2, 1, 0, {0, 0, 0}, {0, 1, 4}};
    const struct {
        float falloff;
        float y;
        float expected; // x after the wave
    } cases[] = {
        {-1.0f, 0.0f, 1.0f}, // c 0: whole
        {-1.0f, 0.5f, 0.25f}, // (1 - 0.5)^2
        {-1.0f, 1.0f, 0.0f}, // c 1: gone
        {-1.0f, 1.5f, 0.0f}, // beyond the edge
        {-1.0f, -0.5f, 1.0f}, // before the start: whole
        {1.0f, 0.5f, 0.25f}, // the other way: k = c, squared
        {1.0f, 1.0f, 1.0f},
        {0.0f, 0.5f, 1.0f}, // no falloff
        {0.0f, 7.0f, 1.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.falloff) + " at y " + std::to_string(k.y));
        c.fFalloffRatio = k.falloff;
        Vector3 p(0, k.y, 2);
        WaveDeformer::Displace(p, c, 0.0);
        EXPECT_NEAR(p.x, k.expected, 1e-5);
    }
    // Axes out of range and a box of no length move nothing.
    BoxWaveControl broken = c;
    broken.iMainAxie = 7;
    Vector3 p(0, 0.5f, 2);
    WaveDeformer::Displace(p, broken, 0.0);
    EXPECT_EQ(p.x, 0.0f);
    BoxWaveControl flat = c;
    flat.fMainLength = 0.0f;
    flat.max.y = flat.min.y;
    flat.fFalloffRatio = -1.0f;
    p = Vector3(0, 0.5f, 2);
    WaveDeformer::Displace(p, flat, 0.25);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(PartDeformerTest, AHingeRowsItsStrokeAndRestsBetweenStrokes)
{
    HingeController controller;
    HingeControl& c = controller.Control();
    c.fWaveNumber = 0.0f;
    c.iHingeAxis = 1;
    c.iStopAt = 1;
    c.fStopTime = 3.0f;
    c.fFrequency = 0.2f; // strokes of 5 s, then 3 s of rest: a period of 8 s
    c.fUpFrom = c.fUpTo = c.fDownFrom = c.fDownTo = 0.3f;
    c.min = Vector3(0, 0, 0);
    c.max = Vector3(1, 1, 1);
    for (double t : {0.5, 2.0, 4.9, 5.1, 6.0, 7.9, 8.5, 12.9, 13.1}) {
        SCOPED_TRACE(t);
        Vector3 p(1, 0.5f, 0);
        HingeDeformer::Displace(p, controller, t);
        const bool moving = std::fmod(t, 8.0) < 5.0;
        EXPECT_NEAR(p.x, moving ? std::cos(-0.3f) : 1.0f, 1e-5);
        EXPECT_NEAR(p.z, moving ? -std::sin(-0.3f) : 0.0f, 1e-5);
    }
    EXPECT_FLOAT_EQ(controller.period, 8.0f);
    EXPECT_FLOAT_EQ(controller.activeFraction, 5.0f / 8.0f);

    // A stroke from 0 to 0.5 about the hinge point: still at the turn of the cycle, fully out in
    // its middle.
    c.iStopAt = 0;
    c.fDownFrom = c.fUpFrom = 0.0f;
    c.fDownTo = c.fUpTo = 0.5f;
    c.vHingePoint = Vector3(0, 0, 1);
    Vector3 start(1, 0.5f, 1), middle(1, 0.5f, 1);
    HingeDeformer::Displace(start, controller, 0.0);
    HingeDeformer::Displace(middle, controller, 2.5);
    EXPECT_NEAR(start.x, 1.0f, 1e-5);
    EXPECT_NEAR(middle.x, std::cos(-0.5f), 1e-5);
    EXPECT_NEAR(middle.z, 1.0f - std::sin(-0.5f), 1e-5);
    // No frequency, no stroke.
    c.fFrequency = 0.0f;
    Vector3 still(1, 0.5f, 1);
    HingeDeformer::Displace(still, controller, 2.5);
    EXPECT_EQ(still, Vector3(1, 0.5f, 1));
}

TEST_F(PartDeformerTest, AHingedFinSwingsItsVerticesAboutTheHinge)
{
    // The fin (the grid's upper rows) swung about the z axis through (0, 0.5, 0), fully out at 2.5 s.
    auto* controller = new HingeController;
    HingeControl& c = controller->Control();
    c.iHingeAxis = 2;
    c.fFrequency = 0.2f;
    c.fDownFrom = c.fUpFrom = 0.0f;
    c.fDownTo = c.fUpTo = 0.4f;
    c.vHingePoint = Vector3(0, 0.5f, 0);
    c.min = Vector3(0, 0.5f, 0);
    c.max = Vector3(0, 1, 4);
    HingeDeformer hinge;
    ASSERT_TRUE(hinge.Setup(
        *m_registry.Find("fin"), *m_node, m_sorter, StrongHandle<PartController>(controller), "fin"));
    At(2.5);
    ASSERT_TRUE(hinge.Apply(*m_node));
    // Grid vertex (0, 1, 2): half a unit above the hinge, turned by -0.4 about z.
    const Vector3 moved = Position(12);
    EXPECT_NEAR(moved.x, -0.5f * std::sin(-0.4f), 1e-5);
    EXPECT_NEAR(moved.y, 0.5f + 0.5f * std::cos(-0.4f), 1e-5);
    EXPECT_NEAR(moved.z, 2.0f, 1e-5);
    EXPECT_NEAR(Position(2).y, 0.0f, 1e-7); // the bottom row stays
}

TEST_F(PartDeformerTest, EachKindMatchesWithinItsOwnTolerance)
{
    // A position near grid vertex (0, 0.5, 1), off by a little in x.
    const struct {
        int type;
        float off;
        size_t matched;
    } cases[] = {
        {1, 0.0009f, 1},
        {1, 0.0011f, 0},
        {2, 0.009f, 1},
        {2, 0.011f, 0},
        {4, 0.00009f, 1},
        {4, 0.00011f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " off " + std::to_string(c.off));
        std::unique_ptr<PartAnimator> animator(PartAnimator::Create(c.type));
        ASSERT_NE(animator, nullptr);
        animator->Setup({Vector3(c.off, 0.5f, 1)}, *m_node, m_sorter, StrongHandle<PartController>(), "part");
        EXPECT_EQ(animator->Vertices().size(), c.matched);
    }
    EXPECT_EQ(PartAnimator::Create(0), nullptr);
    EXPECT_EQ(PartAnimator::Create(5), nullptr);
}

TEST_F(PartDeformerTest, TheEyesTurnByAtMostASixteenthOfPi)
{
    srand(7);
    WobbleDeformer eyes;
    ASSERT_TRUE(eyes.Setup(*m_registry.Find("ey"), *m_node, m_sorter, StrongHandle<PartController>(), "ey"));
    EXPECT_FALSE(eyes.GetController());
    EXPECT_NEAR(eyes.LeftCentre().x, -1.0f, 1e-6);
    EXPECT_NEAR(eyes.LeftCentre().y, 0.5f, 1e-6);
    EXPECT_NEAR(eyes.RightCentre().x, 1.0f, 1e-6);
    std::vector<Vector3> rest;
    for (const PartVertex& v : eyes.Vertices())
        rest.push_back(Vector3(v.x, v.y, v.z));
    int turned = 0;
    for (int frame = 0; frame < 300; ++frame) {
        ASSERT_TRUE(eyes.Apply(*m_node));
        EXPECT_LT(std::fabs(eyes.Direction().x), 0.9f);
        for (size_t i = 0; i < rest.size(); ++i) {
            const Vector3 centre = rest[i].x > 0 ? eyes.RightCentre() : eyes.LeftCentre();
            const Vector3 from = rest[i] - centre;
            const Vector3 to = Position(eyes.Vertices()[i].index) - centre;
            EXPECT_NEAR(to.Length(), from.Length(), 1e-5);
            const float cosine = std::clamp(from.Dot(to) / (from.Length() * to.Length()), -1.0f, 1.0f);
            EXPECT_LE(std::acos(cosine), kPi / 16 + 1e-4);
            turned += std::acos(cosine) > 0.01f ? 1 : 0;
        }
    }
    EXPECT_GT(turned, 0);
}

TEST_F(PartDeformerTest, TheEyesTakeTheirChanceOnceForEachTimeOfTheClock)
{
    // A fish may be posed more than once at one time of the clock (its glow drawn ahead of its
    // turn): its eyes look the same way each time, and still look elsewhere now and then as the
    // clock moves on.
    srand(11);
    WobbleDeformer eyes;
    ASSERT_TRUE(eyes.Setup(*m_registry.Find("ey"), *m_node, m_sorter, StrongHandle<PartController>(), "ey"));
    const auto posed = [&] {
        std::vector<float> coordinates;
        for (const PartVertex& v : eyes.Vertices()) {
            const Vector3 p = Position(v.index);
            coordinates.insert(coordinates.end(), {p.x, p.y, p.z});
        }
        return coordinates;
    };
    int turns = 0;
    Vector3 before = eyes.Direction();
    for (int step = 1; step <= 300; ++step) {
        At(step / 30.0);
        ASSERT_TRUE(eyes.Apply(*m_node));
        const Vector3 looking = eyes.Direction();
        const std::vector<float> first = posed();
        for (int again = 0; again < 3; ++again) {
            ASSERT_TRUE(eyes.Apply(*m_node));
            ASSERT_EQ(posed(), first) << "step " << step;
        }
        turns += looking.x != before.x || looking.y != before.y || looking.z != before.z ? 1 : 0;
        before = looking;
    }
    EXPECT_GT(turns, 0);
    EXPECT_LT(turns, 300);
}

TEST_F(PartDeformerTest, AMorphPlaysItsFramesForwardAndBack)
{
    // Three frames, forward and back at one cycle a second: 0->1, 1->2, 2->1, 1->0.
    MorphController morph;
    morph.Control().bBackAndForth = 1;
    ASSERT_TRUE(morph.SetFrames(3, std::vector<Vector3>(6)));
    const struct {
        double time;
        int current, next;
        float fraction;
    } steps[]
        = {{0.1, 0, 1, 0.4f}, {0.3, 1, 2, 0.2f}, {0.6, 2, 1, 0.4f}, {0.8, 1, 0, 0.2f}, {1.05, 0, 1, 0.2f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time);
        ASSERT_TRUE(morph.Advance(s.time));
        EXPECT_EQ(morph.CurrentFrame(), s.current);
        EXPECT_EQ(morph.NextFrame(), s.next);
        EXPECT_NEAR(morph.Fraction(), s.fraction, 1e-4);
    }

    // Forward with a hold of 0.5 s at the second step: steps of 1/3 s, the hold, 1/3, 1/3.
    MorphController held;
    held.Control().dwStopPoint = 2;
    held.Control().fStopTime = 0.5f;
    ASSERT_TRUE(held.SetFrames(3, std::vector<Vector3>(3)));
    ASSERT_TRUE(held.Advance(0.1));
    EXPECT_EQ(held.CurrentFrame(), 0);
    EXPECT_FALSE(held.Advance(0.5)); // holding
    ASSERT_TRUE(held.Advance(0.9));
    EXPECT_EQ(held.CurrentFrame(), 1);
    EXPECT_EQ(held.NextFrame(), 2);
    ASSERT_TRUE(held.Advance(1.3));
    EXPECT_EQ(held.CurrentFrame(), 2);
    EXPECT_EQ(held.NextFrame(), 0);
    EXPECT_FLOAT_EQ(held.Period(), 1.5f);
}

TEST_F(PartDeformerTest, AMorphThatCannotPlayHoldsItsPose)
{
    const struct {
        const char* name;
        int frames;
        float freq;
        uint32_t stopPoint;
        uint8_t backAndForth;
    } cases[] = {
        {"one frame, forward and back", 1, 1.0f, 0, 1},
        {"one frame", 1, 1.0f, 0, 0},
        {"no frequency", 3, 0.0f, 0, 0},
        {"a negative frequency", 3, -2.0f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MorphController morph;
        morph.Control().fFreq = c.freq;
        morph.Control().dwStopPoint = c.stopPoint;
        morph.Control().bBackAndForth = c.backAndForth;
        ASSERT_TRUE(morph.SetFrames(c.frames, std::vector<Vector3>(static_cast<size_t>(c.frames) * 2)));
        for (double t : {0.0, 0.3, 0.7, 2.2})
            EXPECT_FALSE(morph.Advance(t));
    }
    // A stop point past the last step holds on the last one instead of losing the step search.
    MorphController late;
    late.Control().dwStopPoint = 9;
    late.Control().fStopTime = 5.0f;
    ASSERT_TRUE(late.SetFrames(2, std::vector<Vector3>(2)));
    for (double t = 0.0; t < 7.0; t += 0.25) {
        if (late.Advance(t)) {
            EXPECT_LT(late.CurrentFrame(), 2);
            EXPECT_LT(late.NextFrame(), 2);
        }
    }
    // Positions that do not split into the frames are refused.
    MorphController uneven;
    EXPECT_FALSE(uneven.SetFrames(2, std::vector<Vector3>(3)));
}

TEST_F(PartDeformerTest, AMorphPartBlendsItsVerticesBetweenFrames)
{
    // The fin's upper row as frame 0, lifted by 1 as frame 1.
    std::vector<Vector3> frames;
    for (int f = 0; f < 2; ++f) {
        for (int column = 0; column < 5; ++column)
            frames.push_back(Vector3(0, 1.0f + f, static_cast<float>(column)));
    }
    MorphDeformer morph;
    auto* controller = new MorphController;
    ASSERT_TRUE(
        morph.SetupFrames(2, frames, *m_node, m_sorter, StrongHandle<PartController>(controller), "mo"));
    EXPECT_EQ(morph.GetController().Get(), controller);
    EXPECT_EQ(morph.Vertices().size(), 5u);
    At(0.25); // a quarter into the first step of two half-second steps
    ASSERT_TRUE(morph.Apply(*m_node));
    EXPECT_NEAR(Position(12).y, 1.5f, 1e-4);
    // Frames of different sizes are refused.
    MorphDeformer uneven;
    EXPECT_FALSE(uneven.SetupFrames(3, frames, *m_node, m_sorter, StrongHandle<PartController>(), "mo"));
    EXPECT_FALSE(uneven.Setup(frames, *m_node, m_sorter, StrongHandle<PartController>(), "mo"));
}

TEST(PartControllerTest, ADefaultWaveControllerFitsItsPartsBox)
{
    const struct {
        const char* name;
        Vector3 min, max;
        uint32_t main, falloff, wave;
        float mainLength, waveSize;
        float minZ, maxZ;
    } cases[] = {
        {"long in x", {0, 0, 0}, {2, 1, 0.5f}, 0, 1, 2, 2.0f, 0.25f, 0.0f, 0.5f},
        {"flat in z: widened", {0, 0, 0}, {1, 1, 0}, 0, 1, 2, 1.0f, 0.1f, -0.1f, 0.1f},
        {"long in z", {0, 0, 0}, {0.5f, 0.5f, 3}, 2, 1, 0, 3.0f, 0.25f, 0.0f, 3.0f},
        {"tall: the falloff axis moves", {0, 0, 0}, {0.5f, 2, 1}, 1, 0, 2, 2.0f, 0.5f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxWaveController wave;
        wave.FitToBox(c.min, c.max);
        const BoxWaveControl& w = wave.Control();
        EXPECT_EQ(w.iMainAxie, c.main);
        EXPECT_EQ(w.iFalloffAxie, c.falloff);
        EXPECT_EQ(w.iWaveSizeAxie, c.wave);
        EXPECT_FLOAT_EQ(w.fMainLength, c.mainLength);
        EXPECT_FLOAT_EQ(w.fWaveSize, c.waveSize);
        EXPECT_FLOAT_EQ(w.min.z, c.minZ);
        EXPECT_FLOAT_EQ(w.max.z, c.maxZ);
    }
}

TEST_F(PartDeformerTest, TheStandardPartsWaveTheirOwnWay)
{
    const struct {
        const char* part;
        uint32_t main, wave, falloff;
        float ratio;
    } cases[] = {
        {"py", 2, 0, 1, -1.0f}, {"ab", 2, 0, 1, -1.0f}, {"ta", 1, 0, 2, -1.0f}, {"do", 2, 0, 1, 1.0f},
        {"xx", 0, 2, 1, 0.0f}, // left as fitted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        WaveDeformer wave;
        auto* controller = new BoxWaveController;
        controller->FitToBox(Vector3(0, 0, 0), Vector3(2, 1, 0.5f));
        // A part without vertices still takes its controller.
        EXPECT_EQ(wave.GetController().Get(), nullptr);
        StrongHandle<PartController> handle(controller);
        wave.Setup({}, *m_node, m_sorter, handle, c.part);
        wave.ConfigureForPart(c.part);
        EXPECT_EQ(controller->Control().iMainAxie, c.main);
        EXPECT_EQ(controller->Control().iWaveSizeAxie, c.wave);
        EXPECT_EQ(controller->Control().iFalloffAxie, c.falloff);
        EXPECT_FLOAT_EQ(controller->Control().fFalloffRatio, c.ratio);
    }
}

TEST(PartControllerTest, ADefaultHingeTurnsAboutTheAxisOfMiddleExtent)
{
    const struct {
        Vector3 extent;
        uint32_t axis;
    } cases[] = {
        {{3, 2, 1}, 1},
        {{1, 1, 1}, 1}, // x is both largest and smallest
        {{1, 3, 3}, 2},
        {{2, 2, 1}, 1},
        {{1, 2, 3}, 1},
        {{2, 1, 3}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.extent.x) + " " + std::to_string(c.extent.y) + " " + std::to_string(c.extent.z));
        HingeController hinge;
        hinge.FitToBox(Vector3(0, 0, 0), c.extent);
        EXPECT_EQ(hinge.Control().iHingeAxis, c.axis);
    }
    HingeController fixed;
    fixed.Control().iHingeAxis = 0;
    fixed.FitToBox(Vector3(0, 0, 0), Vector3(1, 2, 3));
    EXPECT_EQ(fixed.Control().iHingeAxis, 0u);
}

} // namespace
} // namespace tmtest
