#pragma once
// One track of the animation mixer: a source played with a weight, a speed and a position, and
// the timeline of events that switch it or ramp its weight.

#include "engine/math/RefPtr.h"
#include "fishmodel/AnimationSource.h"
#include "fishmodel/TimelineEvent.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

// How a track is played; written as one record.
struct TrackDesc {
    float weight = 1.0f;
    float speed = 1.0f;
    double position = 0; // seconds into the source
    bool enable = false;
    int32_t kind = 0; // TrackKind
};

static_assert(sizeof(TrackDesc) == 24, "a track description is one 24-byte record");

enum TrackKind : int32_t {
    kTrackNormal = 0,
    kTrackExclusive = 1, // its sample is taken unblended by every frame it binds
    kTrackLayered = 2, // blended on top of the others by its weight
};

struct MixerTrack {
    TrackDesc desc;
    RefPtr<AnimationSource> source; // may be empty
    int32_t nextEvent = 0; // the first scheduled event not yet run
    std::vector<std::pair<double, RefPtr<TimelineEvent>>> schedule; // ascending time
    std::list<RefPtr<TimelineEvent>> running;

    // Inserts after every event at or before time. nextEvent stays where it is, so an event
    // inserted before it never runs.
    void AddEvent(double time, const RefPtr<TimelineEvent>& event);
    // The running events, then the scheduled ones that have come due.
    void RunEvents(double now);
};
