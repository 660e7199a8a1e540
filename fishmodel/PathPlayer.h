#pragma once
// Plays a PoseTrack from the scene time it was made or reset at, for a fish body to follow. The
// behaviour that builds the course resets the player, sets the waypoints (times from 0) and hands
// it to the body; the player never stops by itself, it only reports when the course is over.
//
// The start is kept as a double: the scene clock runs for days, and a float start would make
// courses stutter long before that.

#include "engine/math/PoseKey.h"
#include "engine/math/Vector3.h"
#include "fishmodel/MotionPath.h"
#include "fishmodel/PoseTrack.h"

class PathPlayer : public MotionPath {
public:
    // Starts now, with an empty track.
    PathPlayer();

    // Empties the track and starts again now.
    void Reset();
    PoseTrack& Track() { return m_track; }

    // The pose for the time since the start; velocity from the change of position since the last
    // new time (0 for the first sample). A track pose that is not finite is not taken: the last
    // good pose stays.
    const PoseKey* Update() override;
    // True once the time since the start passes the track's end (less a millisecond).
    bool IsFinished() override;
    const Vector3* GetVelocity() override { return &m_velocity; }
    void Draw(IDirect3DDevice9* device) override { m_track.Draw(device); }

private:
    double m_startTime;
    PoseKey m_pose;
    PoseTrack m_track;
    Vector3 m_velocity {0, 0, 0};
    float m_lastElapsed = 0;
};
