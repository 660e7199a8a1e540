/*
 * Drives the mixer's tracks 0 and 1 through a sequence of letters, each naming a registered
 * animation set. Init starts the first set on track 0. Each Advance moves the mixer on and records
 * the current step's phase for whoever asked for it. Near the end of the playing set it calls
 * NextStep, which picks the next letter and hands its set to CrossFadeTo, and CrossFadeTo swaps
 * the current track.
 */
#include "fishmodel/AnimSequencer.h"

#include "engine/io/SceneClock.h"

#include <algorithm>
#include <cfloat>
#include <crtrand.h>

namespace {

double Random01()
{
    return static_cast<double>(rand()) / 32767.0;
}

} // namespace

AnimSequencer::AnimSequencer(std::unique_ptr<AnimationSetList> sets)
{
    if (sets) {
        for (const RefPtr<AnimationSet>& set : sets->Sets())
            RegisterSource(set);
    }
    Init();
}

AnimSequencer::AnimSequencer(const AnimSequencer& other) : AnimationMixer(other)
{
    // The mixer's copy starts with no tracks, so Init adds this copy's three tracks afresh.
    Init();
}

void AnimSequencer::Init()
{
    for (int i = 0; i < 3; ++i)
        AddTrack(RefPtr<AnimationSource>());
    m_speed = 1.0;
    if (SourceCount() == 0)
        return;
    m_currentTrack = 0;
    SetTrackSource(0, SourceAt(0));
    m_sequence = "A";
    m_step = 0;
    TrackDesc desc;
    desc.weight = 1.0f;
    desc.speed = static_cast<float>(m_speed);
    // The start lies within the first 80% of the set: a 2 s set with a fraction of 0.5 starts at
    // 0.8 s.
    desc.position = SourceAt(0)->Duration() * Random01() * 0.8;
    desc.enable = true;
    desc.kind = kTrackNormal;
    SetTrackDesc(0, desc);
    m_stepPhases.assign(SourceCount(), RefPtr<double>());
}

int32_t AnimSequencer::SetOfLetter(char letter) const
{
    const int32_t index = letter - 'A';
    return index >= 0 && index < SourceCount() ? index : -1;
}

double AnimSequencer::GetSequenceLength(const char* letters)
{
    const std::string sequence = letters ? letters : "";
    if (!sequence.empty() && sequence.back() == 'x')
        return FLT_MAX;
    double length = 0;
    for (char letter : sequence) {
        // A letter past the registered sets (a model without sets asked for "A") has no length.
        const int32_t set = SetOfLetter(letter);
        // The 'x' is checked here because SetOfLetter would map it to index 55 if that many sets
        // existed. For example, "AB" with sets of 1.5 s and 2 s gives 3.5.
        if (letter != 'x' && set >= 0)
            length += SourceAt(set)->Duration();
    }
    return length;
}

RefPtr<double> AnimSequencer::GetStepPhase(int32_t n)
{
    if (n < 0)
        return RefPtr<double>();
    if (n >= static_cast<int32_t>(m_stepPhases.size()))
        m_stepPhases.resize(n + 1);
    if (!m_stepPhases[n])
        m_stepPhases[n] = RefPtr<double>(new double(0.0));
    return m_stepPhases[n];
}

bool AnimSequencer::AdvanceFromClock()
{
    const double dt = SceneClock::Instance().GetTime() - m_time;
    if (dt < 0.00001)
        return false;
    Advance(dt);
    return true;
}

void AnimSequencer::Advance(double dt)
{
    AnimationMixer::Advance(dt);
    if (m_sequence.empty())
        return;
    const RefPtr<AnimationSource> source = GetTrackSource(m_currentTrack);
    const TrackDesc* desc = GetTrackDesc(m_currentTrack);
    if (!source || !desc)
        return;
    const double duration = source->Duration();
    const double p = desc->position;
    if (m_step < static_cast<int32_t>(m_stepPhases.size()) && m_stepPhases[m_step])
        *m_stepPhases[m_step] = duration > 0 ? p / duration : 0.0;
    // The switch comes one fade length before the end. At speed 1, a 2 s set moves on once the
    // position passes 1.875 s, so the 0.125 s cross-fade ends about when the set does.
    if (p > duration - 0.125 / m_speed)
        NextStep();
}

void AnimSequencer::NextStep()
{
    int32_t next;
    if (m_step + 1 >= static_cast<int32_t>(m_sequence.size())) {
        if (m_sequence != "A") {
            StartDefault(0.1);
            return;
        }
        m_step = 0;
        next = SetOfLetter(m_sequence[0]);
    } else {
        ++m_step;
        // An 'x' steps back, so the letter before it plays again and m_step never rests on the
        // 'x'. For "ABx", step 1 (B) repeats.
        if (m_sequence[m_step] == 'x')
            --m_step;
        next = SetOfLetter(m_sequence[m_step]);
    }
    // A letter that names no set starts no fade, and the current track plays on past its end.
    if (next >= 0)
        CrossFadeTo(next, 0.125 / m_speed);
}

bool AnimSequencer::StartDefault(double seconds)
{
    if (m_sequence == "A")
        return false;
    m_sequence = "A";
    m_speed = 1.0;
    m_step = 0;
    if (SourceCount() > 0)
        CrossFadeTo(0, seconds);
    return true;
}

void AnimSequencer::CrossFadeTo(int32_t set, double x)
{
    const RefPtr<AnimationSource>& source = SourceAt(set);
    // The fade is capped at the set's playing time: a 0.1 s set at speed 1 fades over 0.1 s at
    // most.
    x = std::min(x, source->Duration() / m_speed);
    const int32_t old = m_currentTrack;
    const int32_t fresh = 1 - old;
    SetTrackSource(fresh, source);

    // Clearing first drops any fade still scheduled from an earlier switch, so it cannot fight the
    // new one.
    ClearTrackEvents(old);
    ScheduleEnable(old, false, m_time + x);
    ScheduleRamp(old, 0.0f, m_time, x);

    ClearTrackEvents(fresh);
    SetTrackEnable(fresh, true);
    SetTrackSpeed(fresh, static_cast<float>(m_speed));
    SetTrackPosition(fresh, x * Random01());
    SetTrackWeight(fresh, 0.0f);
    ScheduleRamp(fresh, 1.0f, m_time, x);
    m_currentTrack = fresh;
}
