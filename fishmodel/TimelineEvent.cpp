#include "fishmodel/TimelineEvent.h"

#include "fishmodel/MixerTrack.h"

bool EnableEvent::Apply(MixerTrack& track, double now)
{
    track.desc.enable = m_value;
    return true;
}

bool RampEvent::Apply(MixerTrack& track, double now)
{
    // A ramp of no length is over at once (its fraction would be 0 / 0 at its own start).
    const double f = m_duration > 0 ? (now - m_startTime) / m_duration : 1.0;
    if (f >= 1) {
        track.desc.weight = m_start + m_delta;
        return true;
    }
    track.desc.weight = m_start + static_cast<float>(f) * m_delta;
    return false;
}
