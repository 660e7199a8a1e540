#pragma once
// Events placed in a scene object's volume: each drifts with the scene's noise and is retired when
// it is finished or has sunk below a height. The world ticks its ocean box's events each step.

#include "engine/math/Vector3.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>

// A place in the scene object's volume that drifts with the noise; fish treat it as food.
struct TimedEvent {
    Vector3 position {0, 0, 0};
    // Set once the event has been eaten; the next tick retires it.
    bool finished = false;
    float amplitude = 0.0f;
    int32_t noiseIndex = 0;
    // The behaviour items swimming to it.
    std::set<const void*> eaters;
};

class TimedEventList {
public:
    // Empty; the start time is the scene time now.
    TimedEventList();
    virtual ~TimedEventList();

    void Add(const std::shared_ptr<TimedEvent>& event);
    // Moves each event by amplitude x the noise at its index, then retires those finished or below
    // threshold. Always 0.
    int Tick(float threshold);
    void Clear();

    std::list<std::shared_ptr<TimedEvent>>& Events() { return m_events; }
    const std::list<std::shared_ptr<TimedEvent>>& Events() const { return m_events; }
    double StartTime() const { return m_startTime; }

private:
    std::list<std::shared_ptr<TimedEvent>> m_events;
    double m_startTime;
};
