/*
 * Builds the swim animation sets from a species' swim settings and the built model. Each set is a
 * list of tracks, one per named frame that the model actually has; each track is a loop of
 * rotation keys about a fixed axis, with the frame's rest translation held. A lag taken from each
 * frame's distance behind the nose makes the motion travel down the body. MakeSwimSets makes the
 * three sets once, and the ".anim" blocks, the in-scene animation and SwimPeriod all read from
 * that list.
 */
#include "tools/fishgen/SwimAnimation.h"

#include <cmath>
#include <functional>

namespace fishgen {

namespace {

constexpr int kKeys = 16; // keys per cycle; the cycle's last key repeats the first

struct Motion {
    Vec3 axis;
    std::function<float(float)> angle; // radians at cycle phase 0 .. 1
};

// Makes kKeys + 1 keys spread evenly over one period, each turning the frame about motion.axis by
// motion.angle(phase). The angle is stored as a unit quaternion (x, y, z, w), which is why half of
// it is taken. The position never moves from the rest translation, so only rotation is animated.
AnimTrack MakeTrack(const FishModel& model, int frame, const Motion& motion, float period)
{
    AnimTrack track;
    track.frame = model.frames[static_cast<size_t>(frame)].name;
    const Vec3 rest = model.frames[static_cast<size_t>(frame)].translation;
    for (int i = 0; i <= kKeys; ++i) {
        const float phase = static_cast<float>(i) / kKeys;
        AnimKey key;
        // Times are whole ticks, so with period 1.0 key 8 (phase 0.5) falls at tick round(0.5 *
        // kTicksPerSecond).
        key.time = static_cast<uint32_t>(std::lround(phase * period * kTicksPerSecond));
        // The closing key reads the angle at phase 0, so its pose matches the first key exactly,
        // even when the angle function does not return to its start value at phase 1.
        const float half = 0.5f * motion.angle(i == kKeys ? 0.0f : phase);
        const Vec3 axis = Normalised(motion.axis);
        key.rotation[0] = axis.x * std::sin(half);
        key.rotation[1] = axis.y * std::sin(half);
        key.rotation[2] = axis.z * std::sin(half);
        key.rotation[3] = std::cos(half);
        key.position[0] = rest.x;
        key.position[1] = rest.y;
        key.position[2] = rest.z;
        track.keys.push_back(key);
    }
    return track;
}

// One set: every animated frame of the model moved by the wave, with the given period and
// strength.
AnimSet MakeSet(
    const std::string& name, const Species& sp, const BuiltFish& fish, float period, float strength)
{
    const FishModel& model = fish.model;
    const SwimCycle& swim = sp.swim;
    // The nose is taken from the first spine frame, or from the scene root when there is no chain.
    // Every lag is measured from there.
    const float nose
        = model.FramePosition(model.FindFrame(fish.chain.empty() ? "Scene_Root" : fish.chain.front())).z;
    const float length = sp.length;
    // The wave reaches a point later the further it lies behind the head.
    auto lag = [&](int frame) {
        const float z = model.FramePosition(frame).z;
        // For example, with length 1 a frame 0.5 behind the nose lags by 0.4 of a cycle, and the
        // nose itself by 0.
        return 0.8f * (nose - z) / length;
    };
    // For example, with harmonics 2 a fin beats twice per cycle; a larger delay shifts the same
    // sine later in the phase.
    auto wave = [](float amplitude, float delay, float harmonics = 1.0f) {
        return [=](float phase) { return amplitude * std::sin(2.0f * kPi * (harmonics * phase - delay)); };
    };

    AnimSet set;
    set.name = name;
    auto add = [&](const char* frameName, const Motion& motion) {
        const int frame = model.FindFrame(frameName);
        if (frame >= 0)
            set.tracks.push_back(MakeTrack(model, frame, motion, period));
    };
    const float fin = swim.finBeat * strength;
    // The amplitude grows towards the tail: chain frame k gets share[k] of spineBeat. The chain
    // has at most three frames here, so the three shares cover every frame.
    if (fish.chain.size() <= 3) {
        // No simulated spine: the cycle bends the body itself.
        const float share[] = {0.35f, 1.0f, 1.5f};
        for (size_t k = 0; k < fish.chain.size(); ++k) {
            const int frame = model.FindFrame(fish.chain[k]);
            add(fish.chain[k].c_str(),
                {Vec3(0, 1, 0), wave(swim.spineBeat * share[k] * strength, lag(frame))});
        }
    }
    if (const int f = model.FindFrame("FinD"); f >= 0)
        add("FinD", {Vec3(0, 0, 1), wave(0.45f * fin, lag(f))});
    if (const int f = model.FindFrame("FinA"); f >= 0)
        add("FinA", {Vec3(0, 0, 1), wave(0.45f * fin, lag(f))});
    if (const int f = model.FindFrame("FinC"); f >= 0)
        add("FinC", {Vec3(0, 1, 0), wave(swim.tailBeat * strength, lag(f) + 0.1f)});
    // Both pectoral fins use the left fin's lag and beat twice per cycle. The right fin's
    // amplitude is negated, so the pair mirror each other. add drops FinPR if the model has no
    // such frame.
    if (const int f = model.FindFrame("FinPL"); f >= 0) {
        add("FinPL", {Vec3(0, 1, 0), wave(fin, lag(f), 2.0f)});
        add("FinPR", {Vec3(0, 1, 0), wave(-fin, lag(f), 2.0f)});
    }
    if (const int f = model.FindFrame("FinV"); f >= 0)
        add("FinV", {Vec3(1, 0, 0), wave(0.5f * fin, lag(f) + 0.25f)});
    if (model.FindFrame("Jaw") >= 0) {
        // The mouth opens and closes once a cycle, breathing.
        add("Jaw", {Vec3(1, 0, 0), [strength](float phase) {
                        // The jaw is shut at phase 0 and opens widest at phase 0.5, reaching 0.14
                        // * strength radians. It never closes past the rest pose.
                        return 0.07f * strength * (1.0f - std::cos(2.0f * kPi * phase));
                    }});
    }
    return set;
}

} // namespace

// All three sets share the species' period. With period 1.0, Hover lasts 1.6 s at half strength
// and Dart lasts 0.6 s at 1.4 times strength.
std::vector<AnimSet> MakeSwimSets(const Species& species, const BuiltFish& fish)
{
    const float period = species.swim.period;
    return {MakeSet("Swim", species, fish, period, 1.0f),
        MakeSet("Hover", species, fish, period * 1.6f, 0.5f),
        MakeSet("Dart", species, fish, period * 0.6f, 1.4f)};
}

// Every species gets the Swim block. Hover joins it only when firstBlockSets exceeds 1, and the
// Dart block is added only when animBlocks exceeds 1.
std::vector<AnimBlock> MakeAnimBlocks(const Species& species, const BuiltFish& fish)
{
    const std::vector<AnimSet> sets = MakeSwimSets(species, fish);
    AnimBlock swim {"Swim", {sets[0]}};
    if (species.firstBlockSets > 1)
        swim.sets.push_back(sets[1]);
    std::vector<AnimBlock> blocks = {swim};
    if (species.animBlocks > 1)
        blocks.push_back({"Dart", {sets[2]}});
    return blocks;
}

SceneExtras MakeSceneAnimation(const Species& species, const BuiltFish& fish)
{
    const std::vector<AnimSet> sets = MakeSwimSets(species, fish);
    SceneExtras extras;
    XAnimSet swim;
    swim.name = "Swim";
    // Swim tracks cycle through the key forms by index: tracks 0, 3, 6 use Separate, 1, 4 use Srt
    // and 2, 5 use Matrix. With three or more tracks, each form is written at least once.
    const XKeyForm forms[] = {XKeyForm::Separate, XKeyForm::Srt, XKeyForm::Matrix};
    for (size_t i = 0; i < sets[0].tracks.size(); ++i)
        swim.tracks.push_back({sets[0].tracks[i], forms[i % 3]});
    extras.animationSets.push_back(swim);
    extras.blocks.push_back({"Glide", {sets[1], sets[2]}});
    extras.secondFrame = "Lure";
    extras.secondFrameTranslation = Vec3(0.0f, 0.5f * species.length, 0.0f);
    extras.looseMesh = true;
    return extras;
}

// Returns the latest final-key time among the first set's tracks. From MakeTrack this is the set's
// period rounded to ticks. With no sets, or no keyed tracks, it is 0, and the package then writes
// no timing file.
double SwimPeriod(const std::vector<AnimSet>& sets)
{
    uint32_t last = 0;
    if (!sets.empty()) {
        for (const AnimTrack& t : sets.front().tracks) {
            if (!t.keys.empty())
                last = std::max(last, t.keys.back().time);
        }
    }
    return static_cast<double>(last) / kTicksPerSecond;
}

} // namespace fishgen
