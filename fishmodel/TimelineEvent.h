#pragma once
// Things a mixer track does at set times: switch itself on or off, or ramp its weight. An event is
// applied on every advance from its time on until it says it is done.

#include "engine/math/RefPtr.h"

struct MixerTrack;

class TimelineEvent {
public:
    virtual ~TimelineEvent() = default;
    // Acts on the track at time now; true when the event is done.
    virtual bool Apply(MixerTrack& track, double now) = 0;
};

// Sets the track's enable flag; done at once.
class EnableEvent : public TimelineEvent {
public:
    explicit EnableEvent(bool value) : m_value(value) { }
    bool Apply(MixerTrack& track, double now) override;

private:
    bool m_value;
};

// Moves the track's weight from start by delta over duration seconds from startTime.
class RampEvent : public TimelineEvent {
public:
    RampEvent(float start, float delta, double startTime, double duration)
        : m_start(start), m_delta(delta), m_startTime(startTime), m_duration(duration)
    {
    }
    bool Apply(MixerTrack& track, double now) override;

private:
    float m_start;
    float m_delta;
    double m_startTime;
    double m_duration;
};
