/*
 * Keeps a track's events sorted by time and runs them against the clock: each due event runs once,
 * and one that reports itself unfinished stays in the running list and is run again on each later
 * call until it reports done.
 */
#include "fishmodel/MixerTrack.h"

#include <algorithm>

void MixerTrack::AddEvent(double time, const RefPtr<TimelineEvent>& event)
{
    if (schedule.empty()) {
        schedule.emplace_back(time, event);
        nextEvent = 0;
        return;
    }
    // Equal times keep the order they were added in: adding 2 to the times 1, 2, 2, 3 puts it at
    // index 3.
    const auto after = std::upper_bound(schedule.begin(), schedule.end(), time,
        [](double t, const std::pair<double, RefPtr<TimelineEvent>>& entry) { return t < entry.first; });
    schedule.emplace(after, time, event);
}

void MixerTrack::RunEvents(double now)
{
    if (schedule.empty())
        return;
    for (auto it = running.begin(); it != running.end();) {
        // The list entry keeps the event alive while it runs.
        RefPtr<TimelineEvent> event = *it;
        if (event->Apply(*this, now))
            it = running.erase(it);
        else
            ++it;
    }
    while (nextEvent >= 0 && nextEvent < static_cast<int32_t>(schedule.size())
        && schedule[nextEvent].first <= now) {
        RefPtr<TimelineEvent> event = schedule[nextEvent].second;
        ++nextEvent;
        if (!event->Apply(*this, now))
            running.push_back(event);
    }
}
