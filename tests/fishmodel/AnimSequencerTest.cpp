// The sequencer and the model animator: sequence lengths, the cycle's start, its cross-fades at
// every loop, step phases, copies, and the shipped swim cycle with its speed windows.

#include "fishmodel/CountSpineFrames.h"
#include "fishmodel/ModelAnimator.h"
#include "fishmodel/SpineFishBody.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/fishmodel/BodyAttributes.h"
#include "tests/fishmodel/FishFrames.h"
#include "tests/fishmodel/KeyedSets.h"
#include "tests/fishmodel/SpeciesModel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <crtrand.h>

namespace tmtest {
namespace {

// Sets A (1 s), B (0.5 s) and C (0.05 s), each moving "Fin" along x.
std::unique_ptr<AnimationSetList> ThreeSets()
{
    auto sets = std::make_unique<AnimationSetList>();
    sets->Append(KeyedSet({{"Fin", {{0, PoseAt({0, 0, 0})}, {4800, PoseAt({10, 0, 0})}}}}));
    sets->Append(KeyedSet({{"Fin", {{0, PoseAt({0, 0, 0})}, {2400, PoseAt({5, 0, 0})}}}}));
    sets->Append(KeyedSet({{"Fin", {{0, PoseAt({0, 0, 0})}, {240, PoseAt({1, 0, 0})}}}}));
    return sets;
}

// A sequencer that plays a sequence of its own choosing (nothing in the program sets one).
class PlayingSequencer : public AnimSequencer {
public:
    using AnimSequencer::AnimSequencer;
    using AnimSequencer::CrossFadeTo;
    void Play(const std::string& sequence) { m_sequence = sequence; }
};

TEST(AnimSequencerTest, SequenceLengthsAddTheSetsTheLettersName)
{
    SceneTime time;
    AnimSequencer sequencer(ThreeSets());
    const struct {
        const char* letters;
        double length;
    } cases[] = {{"A", 1.0}, {"AB", 1.5}, {"ABC", 1.55}, {"ABx", FLT_MAX}, {"", 0}, {"AZ", 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(sequencer.GetSequenceLength(c.letters), c.length, 1e-9) << c.letters;
    // A model without sets has a cycle of no length rather than reading a set it does not have.
    AnimSequencer none(nullptr);
    EXPECT_EQ(none.GetSequenceLength("A"), 0);
}

TEST(AnimSequencerTest, TheCycleStartsOnTheFirstSetAtARandomPointAndAModelWithoutSetsPlaysNothing)
{
    SceneTime time;
    srand(21);
    AnimSequencer sequencer(ThreeSets());
    EXPECT_EQ(sequencer.TrackCount(), 3);
    EXPECT_EQ(sequencer.SourceCount(), 3);
    EXPECT_EQ(sequencer.Sequence(), "A");
    const TrackDesc* first = sequencer.GetTrackDesc(0);
    EXPECT_TRUE(first->enable);
    EXPECT_EQ(first->weight, 1.0f);
    EXPECT_GE(first->position, 0.0);
    EXPECT_LE(first->position, 0.8);
    EXPECT_EQ(sequencer.GetTrackSource(0).operator->(), sequencer.SourceAt(0).operator->());
    EXPECT_FALSE(sequencer.GetTrackSource(1));
    EXPECT_FALSE(sequencer.GetTrackSource(2));

    AnimSequencer none(nullptr);
    EXPECT_EQ(none.TrackCount(), 3);
    EXPECT_FALSE(none.GetTrackDesc(0)->enable);
    time.Step(0.5);
    EXPECT_TRUE(none.AdvanceFromClock());
    EXPECT_EQ(none.Time(), SceneTime::Now());
    RefPtr<double> phase = none.GetStepPhase(0);
    ASSERT_TRUE(phase);
    EXPECT_EQ(*phase, 0.0);
}

// Every loop of the cycle cross-fades once: the other track takes over and the old one is switched
// off once, at the end of the fade; the step phase runs through the set and starts again.
TEST(AnimSequencerTest, EachLoopCrossFadesOnceAndTheStepPhaseFollowsTheSet)
{
    SceneTime time;
    srand(4);
    StrongHandle<SceneFrame> root = FrameChain({{"Fin", Vector3(0, 0, 0)}});
    ModelAnimator animator(ThreeSets());
    animator.SetRootFrame(root);
    RefPtr<double> phase = animator.GetStepPhase(0);
    EXPECT_EQ(animator.GetStepPhase(0).operator->(), phase.operator->());

    int fades = 0, switchOffs = 0;
    int32_t current = animator.CurrentTrack();
    bool wasOn[2] = {true, false};
    double lastPhase = 0;
    int wraps = 0;
    for (int i = 0; i < 30 * 5; ++i) { // 5 s: about five loops of set A
        time.Step(1.0 / 30);
        animator.Update();
        if (animator.CurrentTrack() != current) {
            ++fades;
            current = animator.CurrentTrack();
        }
        for (int t = 0; t < 2; ++t) {
            const bool on = animator.GetTrackDesc(t)->enable;
            if (wasOn[t] && !on)
                ++switchOffs;
            wasOn[t] = on;
        }
        EXPECT_GE(*phase, 0.0);
        EXPECT_LE(*phase, 1.0);
        if (*phase < lastPhase - 0.5)
            ++wraps;
        lastPhase = *phase;
        // Within a fade the weights of the two tracks add up to one.
        const float sum = animator.GetTrackDesc(0)->weight * animator.GetTrackDesc(0)->enable
            + animator.GetTrackDesc(1)->weight * animator.GetTrackDesc(1)->enable;
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
        const float x = root->Find("Fin", nullptr)->LocalMatrix()._41;
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, 10.0f);
    }
    EXPECT_GE(fades, 5);
    EXPECT_LE(fades, 6);
    EXPECT_GE(switchOffs, fades - 1);
    EXPECT_LE(switchOffs, fades);
    EXPECT_GE(wraps, fades - 1);
}

TEST(AnimSequencerTest, AFadeIsCutToTheSetsLengthAndASequenceEndsBackOnTheDefault)
{
    SceneTime time;
    PlayingSequencer sequencer(ThreeSets());
    // Set C lasts 0.05 s: the fade to it takes no longer.
    sequencer.CrossFadeTo(2, 0.125);
    EXPECT_EQ(sequencer.CurrentTrack(), 1);
    // The mixer alone: the sequencer would already fade on from so short a set.
    sequencer.AnimationMixer::Advance(0.03);
    EXPECT_TRUE(sequencer.GetTrackDesc(0)->enable);
    sequencer.AnimationMixer::Advance(0.03);
    EXPECT_FALSE(sequencer.GetTrackDesc(0)->enable);
    EXPECT_EQ(sequencer.GetTrackDesc(1)->weight, 1.0f);

    EXPECT_FALSE(sequencer.StartDefault(0.1)); // already "A"
    sequencer.Play("BC");
    EXPECT_TRUE(sequencer.StartDefault(0.1));
    EXPECT_EQ(sequencer.Sequence(), "A");
    EXPECT_EQ(
        sequencer.GetTrackSource(sequencer.CurrentTrack()).operator->(), sequencer.SourceAt(0).operator->());
}

TEST(AnimSequencerTest, AdvancingFromTheClockTwiceInOneTickDoesNothingTheSecondTime)
{
    SceneTime time;
    AnimSequencer sequencer(ThreeSets());
    const double position = sequencer.GetTrackDesc(0)->position;
    EXPECT_FALSE(sequencer.AdvanceFromClock());
    time.Step(0.1);
    EXPECT_TRUE(sequencer.AdvanceFromClock());
    EXPECT_FALSE(sequencer.AdvanceFromClock());
    EXPECT_NEAR(sequencer.GetTrackDesc(0)->position, position + 0.1, 1e-9);
}

TEST(AnimSequencerTest, ACopiedAnimatorStartsItsOwnCycleAndTakesItsMotionTrackAfresh)
{
    SceneTime time;
    srand(8);
    StrongHandle<SceneFrame> root = FrameChain({{"Fin", Vector3(0, 0, 0)}});
    ModelAnimator animator(ThreeSets());
    animator.SetRootFrame(root);
    animator.SetMotionSet(HeldSet("Scene_Root", PoseAt({1, 2, 3})));
    EXPECT_EQ(animator.MotionTrack(), 3);
    EXPECT_EQ(animator.ExclusiveTrack(), 3);
    animator.GetStepPhase(0);

    time.Step(1.0);
    ModelAnimator copy(animator);
    EXPECT_EQ(copy.MotionTrack(), -1);
    EXPECT_EQ(copy.TrackCount(), 3);
    EXPECT_EQ(copy.SourceAt(0).operator->(), animator.SourceAt(0).operator->());
    EXPECT_NE(copy.GetTrackDesc(0)->position, animator.GetTrackDesc(0)->position);
    EXPECT_NE(copy.GetStepPhase(0).operator->(), animator.GetStepPhase(0).operator->());
    EXPECT_EQ(copy.RootFrame().Get(), root.Get());
    EXPECT_EQ(copy.Outputs().size(), 2u);
    copy.SetMotionSet(HeldSet("Scene_Root", PoseAt({4, 5, 6})));
    EXPECT_EQ(copy.MotionTrack(), 3);
    time.Step(0.1);
    copy.Update();
    ExpectNear(WorldPosition(*root, "Scene_Root"), Vector3(4, 5, 6));
}

// A body that records the glides the speed windows ask for (Decide's own glides are forced).
class GlideRecorder : public SpineFishBody {
public:
    using SpineFishBody::SpineFishBody;
    void SetGlide(float speed, float duration, bool force) override
    {
        if (!force)
            windows.push_back(duration);
        SpineFishBody::SetGlide(speed, duration, force);
    }
    std::vector<float> windows;
};

// The barb: its swim cycle from the animation entry, its two speed windows from the timing entry,
// played with a stepped clock. Each window fires once a loop, at a phase inside it.
TEST(AnimSequencerTest, TheBarbsSwimCycleFiresItsSpeedWindowsOnceALoop)
{
    SceneTime time;
    srand(1);
    SpeciesModel model;
    ASSERT_TRUE(LoadSpecies("KQ1100", model));
    ASSERT_GE(CountSpineFrames(model.root.Get()), 4);
    ASSERT_TRUE(model.sets);
    ASSERT_EQ(model.sets->Count(), 2u); // one kept set per block
    ASSERT_EQ(model.intervals.size(), 2u);
    const double period = model.sets->At(0)->Duration();
    EXPECT_NEAR(period, 0.9, 1e-3);

    ModelAnimator animator(std::move(model.sets));
    EXPECT_DOUBLE_EQ(animator.GetSequenceLength("A"), period);
    GlideRecorder body(model.root);
    animator.SetRootFrame(model.root);
    RefPtr<AnimationSource> node;
    body.GetNode(node);
    animator.SetMotionSet(node);
    body.SetAttributes(model.attributes.get());
    RefPtr<SpeedWindows> windows(new SpeedWindows(static_cast<float>(period), animator.GetStepPhase(0)));
    for (const auto& interval : model.intervals)
        EXPECT_TRUE(windows->AddWindow(interval.start, interval.end, interval.strength));
    body.SetSpeedWindows(windows);
    body.SetMatrix(Matrix4());

    RefPtr<double> phase = animator.GetStepPhase(0);
    std::vector<double> firedAt;
    unsigned loops = 0;
    int32_t track = animator.CurrentTrack();
    for (int i = 0; i < 30 * 8; ++i) {
        time.Step(1.0 / 30);
        const size_t before = body.windows.size();
        body.UpdateAnimation();
        if (body.windows.size() > before)
            firedAt.push_back(*phase);
        animator.Update();
        if (animator.CurrentTrack() != track) {
            ++loops;
            track = animator.CurrentTrack();
        }
    }
    EXPECT_GE(loops, 9u);
    // Two windows a loop (a loop ends an eighth of a second early, and starts again at a random
    // point within the fade).
    ASSERT_GE(firedAt.size(), 2u * loops - 1);
    EXPECT_LE(firedAt.size(), 2u * loops + 2);
    const SpeedWindows::Window w0 = windows->Windows()[0], w1 = windows->Windows()[1];
    for (size_t i = 0; i < firedAt.size(); ++i) {
        const SpeedWindows::Window& w = i % 2 == 0 ? w0 : w1;
        EXPECT_GE(firedAt[i], w.start - 1e-6) << i;
        EXPECT_LE(firedAt[i], w.end + 0.05) << i; // the phase is read the frame before the animator moves
        EXPECT_NEAR(body.windows[i], w.end - w.start, 1e-6) << i;
    }
    // And the fish swims: forward along its nose, its tail frames moving.
    Matrix4 m;
    body.GetMatrix(m);
    EXPECT_GT(m.Row(3).Length(), 24.0f);
}

} // namespace
} // namespace tmtest
