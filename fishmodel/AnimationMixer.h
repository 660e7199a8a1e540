#pragma once
// The animation player of a fish model. Tracks each play an animation source with a weight, a
// speed and a position; outputs, one per frame of the model, are bound to the entries of the track
// sources that animate that frame; per-track timelines switch tracks off or ramp their weights at
// given times. Each advance moves the tracks on, runs their events and blends, for every output,
// the sampled poses into the frame's local matrix.
//
// A pose that is not finite (a broken key, a broken source) never reaches a frame: the frame keeps
// its last good pose.

#include "engine/math/RefPtr.h"
#include "fishmodel/AnimationSource.h"
#include "fishmodel/MixerOutput.h"
#include "fishmodel/MixerTrack.h"

#include <cstdint>
#include <string>
#include <vector>

class SceneFrame;

class AnimationMixer {
public:
    // At the scene clock's time, with no tracks, outputs or sources.
    AnimationMixer();
    // Shares the sources; fresh tracks and outputs, no exclusive track, the clock's time.
    AnimationMixer(const AnimationMixer& other);
    AnimationMixer& operator=(const AnimationMixer&) = delete;
    virtual ~AnimationMixer();

    // Appends a track with the default description on source; its index.
    int32_t AddTrack(const RefPtr<AnimationSource>& source);
    void SetTrackSource(int32_t track, const RefPtr<AnimationSource>& source);
    RefPtr<AnimationSource> GetTrackSource(int32_t track) const;
    // Writes the description. An exclusive kind is refused (false) while another track is exclusive.
    bool SetTrackDesc(int32_t track, const TrackDesc& desc);
    const TrackDesc* GetTrackDesc(int32_t track) const;
    void SetTrackPosition(int32_t track, double position);
    void SetTrackEnable(int32_t track, bool enable);
    void SetTrackWeight(int32_t track, float weight);
    void SetTrackSpeed(int32_t track, float speed);
    int32_t TrackCount() const { return static_cast<int32_t>(m_tracks.size()); }
    int32_t ExclusiveTrack() const { return m_exclusiveTrack; }

    void ClearTrackEvents(int32_t track);
    // The enable flag set to value at time.
    void ScheduleEnable(int32_t track, bool value, double time);
    // The weight ramped from its present value to target over duration from startTime.
    void ScheduleRamp(int32_t track, float target, double startTime, double duration);

    // The source's index in the shared list, appended when new.
    int32_t RegisterSource(const RefPtr<AnimationSource>& source);
    int32_t SourceCount() const { return static_cast<int32_t>(m_sources->size()); }
    const RefPtr<AnimationSource>& SourceAt(int32_t index) const { return (*m_sources)[index]; }
    // The output of that name (created in name order when missing) writes the frame's local matrix.
    void RegisterOutput(const std::string& frameName, SceneFrame& frame);
    const std::vector<MixerOutput>& Outputs() const { return m_outputs; }

    // Moves time and tracks on by dt, runs the events of enabled tracks, rebinds when needed and
    // blends every output. A step that is not finite changes nothing. Always true.
    bool Advance(double dt);
    // Writes every output's last blended pose into its frame again, moving nothing: frames that
    // several mixers drive (copies of one model) show this one's pose once more.
    void ApplyPoses();
    double Time() const { return m_time; }

protected:
    bool ValidTrack(int32_t track) const { return track >= 0 && track < TrackCount(); }
    MixerTrack& Track(int32_t track) { return m_tracks[track]; }

    double m_time;

private:
    void Rebind();
    void Blend(MixerOutput& output);

    bool m_bindingsStale = false;
    std::vector<MixerTrack> m_tracks;
    RefPtr<std::vector<RefPtr<AnimationSource>>> m_sources;
    std::vector<MixerOutput> m_outputs;
    int32_t m_exclusiveTrack = -1;
};
