#pragma once
// Plays a model's animation sets as a repeating cycle on an animation mixer. A sequence of letters
// names the sets ('A' the first registered, 'B' the second ...; a final 'x' repeats the letter
// before it for ever); tracks 0 and 1 take turns playing the current set, and each time it comes
// near its end the other track takes over with a short cross-fade. Track 2 is added empty.

#include "engine/math/RefPtr.h"
#include "fishmodel/AnimationMixer.h"
#include "fishmodel/AnimationSetList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimSequencer : public AnimationMixer {
public:
    // Registers every set in list order (the list is consumed; null for none) and starts the
    // cycle "A" at a random point of the first set.
    explicit AnimSequencer(std::unique_ptr<AnimationSetList> sets);
    // Shares the sets, and starts its own cycle at its own random point.
    AnimSequencer(const AnimSequencer& other);

    // The length of the sets the letters name, seconds; FLT_MAX when the last letter is 'x'.
    // Letters that name no set count 0.
    double GetSequenceLength(const char* letters);
    // The shared normalised position (0..1) of step n while it plays, 0 until then.
    RefPtr<double> GetStepPhase(int32_t n);
    // Advances by the time the scene clock has moved on since the last advance; nothing (false)
    // when it has not moved.
    bool AdvanceFromClock();
    // Moves the mixer on by dt, keeps the step phase and moves to the next step near a set's end.
    void Advance(double dt);
    // Back to the cycle "A" at speed 1, cross-fading over seconds; false when already there.
    bool StartDefault(double seconds);

    const std::string& Sequence() const { return m_sequence; }
    int32_t CurrentTrack() const { return m_currentTrack; }
    int32_t Step() const { return m_step; }

protected:
    void Init();
    void NextStep();
    // The other of tracks 0 and 1 starts the set; the two fade over x seconds.
    void CrossFadeTo(int32_t set, double x);
    // The registered set a letter names, -1 for none.
    int32_t SetOfLetter(char letter) const;

    int32_t m_currentTrack = 0;
    int32_t m_step = 0;
    std::string m_sequence = "A";
    double m_speed = 1.0;
    std::vector<RefPtr<double>> m_stepPhases;
};
