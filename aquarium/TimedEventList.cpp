/*
 * Keeps shared timed events that each tick drift by amplitude times noise and are erased once
 * finished or below the threshold. Add ignores null pointers.
 */
#include "aquarium/TimedEventList.h"

#include "aquarium/NoiseValue.h"
#include "engine/io/SceneClock.h"

TimedEventList::TimedEventList() : m_startTime(SceneClock::Instance().GetTime()) { }

TimedEventList::~TimedEventList() = default;

void TimedEventList::Add(const std::shared_ptr<TimedEvent>& event)
{
    if (event)
        m_events.push_back(event);
}

int TimedEventList::Tick(float threshold)
{
    for (auto it = m_events.begin(); it != m_events.end();) {
        TimedEvent& event = **it;
        event.position += NoiseVector(event.noiseIndex, 1.0f) * event.amplitude;
        // erase returns the following element, so removing during the walk stays valid.
        if (event.finished || event.position.y < threshold)
            it = m_events.erase(it);
        else
            ++it;
    }
    return 0;
}

void TimedEventList::Clear()
{
    m_events.clear();
}
