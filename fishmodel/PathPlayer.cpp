/*
 * Samples the track at the time elapsed on the scene clock since the start. Keeps the last finite
 * pose and a velocity derived from successive samples. IsFinished compares the same elapsed time
 * against the track's duration.
 */
#include "fishmodel/PathPlayer.h"

#include "engine/io/SceneClock.h"
#include "fishmodel/Finite.h"

PathPlayer::PathPlayer() : m_startTime(SceneClock::Instance().GetTime()) { }

void PathPlayer::Reset()
{
    m_track.Clear();
    m_startTime = SceneClock::Instance().GetTime();
    m_lastElapsed = 0;
    m_velocity = Vector3(0, 0, 0);
}

const PoseKey* PathPlayer::Update()
{
    const float elapsed = static_cast<float>(SceneClock::Instance().GetTime() - m_startTime);
    PoseKey sample;
    // An elapsed time of exactly 0 marks the first sample after construction or Reset, when there
    // is no earlier position to take a velocity from.
    if (m_lastElapsed == 0) {
        m_track.SampleAt(sample, elapsed);
        if (IsFinite(sample))
            m_pose = sample;
        m_velocity = Vector3(0, 0, 0);
    } else if (elapsed != m_lastElapsed) {
        const Vector3 old = m_pose.position;
        m_track.SampleAt(sample, elapsed);
        if (IsFinite(sample)) {
            m_pose = sample;
            // For example, moving from x = 2 to x = 3 between elapsed 1.0 and 1.5 gives 2 units
            // per second along x.
            m_velocity = (m_pose.position - old) / (elapsed - m_lastElapsed);
        }
    }
    m_lastElapsed = elapsed;
    return &m_pose;
}

bool PathPlayer::IsFinished()
{
    // An empty track's duration of -1 makes this true as soon as the clock is at or past the
    // start.
    return SceneClock::Instance().GetTime() - m_startTime > m_track.Duration() - 0.001;
}
