/*
 * Mixes animation sources on numbered tracks into poses for named scene frames. Each track carries
 * a source, a description (position, speed, weight, enable, kind) and timed events. Outputs are
 * kept sorted by frame name, and each lists the tracks whose source has an entry for its frame.
 * Some changes mark these bindings stale: adding tracks or outputs, changing a track's source, or
 * changing the enable flag through SetTrackDesc. The next Advance then rebuilds them before
 * blending every output and writing its matrix to the frame. ApplyPoses writes the last blended
 * poses again.
 */
#include "fishmodel/AnimationMixer.h"

#include "engine/io/SceneClock.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/Finite.h"

#include <algorithm>
#include <cmath>

namespace {

bool NameBefore(const MixerOutput& output, const std::string& name)
{
    return output.frameName < name;
}

} // namespace

AnimationMixer::AnimationMixer()
    : m_time(SceneClock::Instance().GetTime()), m_sources(new std::vector<RefPtr<AnimationSource>>)
{
}

AnimationMixer::AnimationMixer(const AnimationMixer& other)
    : m_time(SceneClock::Instance().GetTime()), m_sources(other.m_sources)
{
}

AnimationMixer::~AnimationMixer() = default;

int32_t AnimationMixer::AddTrack(const RefPtr<AnimationSource>& source)
{
    MixerTrack track;
    track.source = source;
    m_tracks.push_back(track);
    // A new track may feed any output, so the bindings are rebuilt on the next Advance.
    m_bindingsStale = true;
    return TrackCount() - 1;
}

void AnimationMixer::SetTrackSource(int32_t track, const RefPtr<AnimationSource>& source)
{
    if (!ValidTrack(track) || m_tracks[track].source == source)
        return;
    m_tracks[track].source = source;
    m_bindingsStale = true;
}

RefPtr<AnimationSource> AnimationMixer::GetTrackSource(int32_t track) const
{
    return ValidTrack(track) ? m_tracks[track].source : RefPtr<AnimationSource>();
}

bool AnimationMixer::SetTrackDesc(int32_t track, const TrackDesc& desc)
{
    if (!ValidTrack(track))
        return false;
    MixerTrack& t = m_tracks[track];
    if (desc.enable != t.desc.enable)
        m_bindingsStale = true;
    // Only one track may be exclusive, so a second one is refused and its description is not
    // stored. Giving the exclusive track a non-exclusive description frees the place.
    if (desc.kind == kTrackExclusive) {
        if (m_exclusiveTrack != -1 && m_exclusiveTrack != track)
            return false;
        m_exclusiveTrack = track;
    } else if (m_exclusiveTrack == track) {
        m_exclusiveTrack = -1;
    }
    t.desc = desc;
    return true;
}

const TrackDesc* AnimationMixer::GetTrackDesc(int32_t track) const
{
    return ValidTrack(track) ? &m_tracks[track].desc : nullptr;
}

void AnimationMixer::SetTrackPosition(int32_t track, double position)
{
    if (ValidTrack(track))
        m_tracks[track].desc.position = position;
}

void AnimationMixer::SetTrackEnable(int32_t track, bool enable)
{
    if (ValidTrack(track))
        m_tracks[track].desc.enable = enable;
}

void AnimationMixer::SetTrackWeight(int32_t track, float weight)
{
    if (ValidTrack(track))
        m_tracks[track].desc.weight = weight;
}

void AnimationMixer::SetTrackSpeed(int32_t track, float speed)
{
    if (ValidTrack(track))
        m_tracks[track].desc.speed = speed;
}

void AnimationMixer::ClearTrackEvents(int32_t track)
{
    if (!ValidTrack(track))
        return;
    m_tracks[track].schedule.clear();
    m_tracks[track].running.clear();
}

void AnimationMixer::ScheduleEnable(int32_t track, bool value, double time)
{
    if (ValidTrack(track))
        m_tracks[track].AddEvent(time, RefPtr<TimelineEvent>(new EnableEvent(value)));
}

void AnimationMixer::ScheduleRamp(int32_t track, float target, double startTime, double duration)
{
    if (!ValidTrack(track))
        return;
    // The ramp stores the start weight read now and the change. A weight of 0.4 ramping to 0
    // stores 0.4 and -0.4.
    const float start = m_tracks[track].desc.weight;
    m_tracks[track].AddEvent(
        startTime, RefPtr<TimelineEvent>(new RampEvent(start, target - start, startTime, duration)));
}

int32_t AnimationMixer::RegisterSource(const RefPtr<AnimationSource>& source)
{
    std::vector<RefPtr<AnimationSource>>& sources = *m_sources;
    // A source already in the list keeps its index, so one source never takes two.
    const auto found = std::find(sources.begin(), sources.end(), source);
    if (found != sources.end())
        return static_cast<int32_t>(found - sources.begin());
    sources.push_back(source);
    return static_cast<int32_t>(sources.size()) - 1;
}

void AnimationMixer::RegisterOutput(const std::string& frameName, SceneFrame& frame)
{
    auto at = std::lower_bound(m_outputs.begin(), m_outputs.end(), frameName, NameBefore);
    // An existing name only has its frame changed. A new name goes in at its sorted place.
    if (at == m_outputs.end() || at->frameName != frameName) {
        MixerOutput output;
        output.frameName = frameName;
        at = m_outputs.insert(at, output);
        // A new output has no bindings until the next rebind.
        m_bindingsStale = true;
    }
    at->frame = &frame;
}

bool AnimationMixer::Advance(double dt)
{
    // A non-finite step is ignored: the time, positions and poses stay as they were.
    if (!std::isfinite(dt))
        return true;
    m_time += dt;
    for (MixerTrack& track : m_tracks) {
        // Positions move on even for disabled tracks; only their events wait.
        track.desc.position += track.desc.speed * dt;
        if (track.desc.enable)
            track.RunEvents(m_time);
    }
    if (m_bindingsStale)
        Rebind();
    for (MixerOutput& output : m_outputs)
        Blend(output);
    return true;
}

void AnimationMixer::Rebind()
{
    for (MixerOutput& output : m_outputs) {
        output.bindings.clear();
        // Each output's pose starts again from the default pose, and posed stays false until a
        // blend writes its frame.
        output.pose = PoseKey();
        output.posed = false;
        for (int32_t t = 0; t < TrackCount(); ++t) {
            const RefPtr<AnimationSource>& source = m_tracks[t].source;
            if (!source)
                continue;
            const int32_t entry = source->IndexOf(output.frameName.c_str());
            if (entry != -1)
                output.bindings.push_back({t, entry});
        }
    }
    m_bindingsStale = false;
}

void AnimationMixer::Blend(MixerOutput& output)
{
    if (output.bindings.empty())
        return;
    struct Slot {
        float weight = 0;
        PoseKey pose;
    };
    Slot scratch[2];
    Slot layer;
    bool layered = false;
    bool exclusive = false;
    int used = 0;
    PoseKey pose = output.pose;

    for (const MixerOutput::Binding& binding : output.bindings) {
        MixerTrack& track = m_tracks[binding.track];
        if (!track.desc.enable || !track.source)
            continue;
        // The exclusive track's sample replaces everything and ends the walk. If that sample
        // fails, the walk carries on.
        if (binding.track == m_exclusiveTrack) {
            exclusive = track.source->Sample(pose, binding.entry, track.desc.position);
            if (exclusive)
                break;
        } else if (track.desc.kind == kTrackLayered) {
            // Only the last layered track that samples is kept.
            if (track.source->Sample(layer.pose, binding.entry, track.desc.position)) {
                layer.weight = track.desc.weight;
                layered = true;
            }
        } else {
            PoseKey sample;
            if (!track.source->Sample(sample, binding.entry, track.desc.position))
                continue;
            // Only the first two normal samples are kept, but all of them are counted. With three
            // or more, none of the cases below applies, and only a layer can change the pose.
            if (used < 2)
                scratch[used] = {track.desc.weight, sample};
            ++used;
        }
    }

    bool blended = exclusive;
    if (!exclusive) {
        if (used == 1 && scratch[0].weight > 0.99f) {
            pose = scratch[0].pose;
            blended = true;
        } else if (used == 1) {
            // One track with weight 0.25 passes 0.75 as the factor, with the last pose as the
            // second pose.
            pose.Interpolate(scratch[0].pose, output.pose, 1 - scratch[0].weight);
            blended = true;
        } else if (used == 2) {
            const float sum = scratch[0].weight + scratch[1].weight;
            if (sum > 0) {
                // Two tracks are weighed against each other. Weights of 0.75 and 0.25 give a
                // factor of 1 - 0.75 / 1 = 0.25. When both weights are 0, nothing is blended.
                pose.Interpolate(scratch[0].pose, scratch[1].pose, 1 - scratch[0].weight / sum);
                blended = true;
            }
        }
    }
    // A layer with weight over 0.001 goes on top of whatever pose stands, even the last one when
    // nothing else blended.
    if (layered && layer.weight > 0.001f) {
        pose.Interpolate(pose, layer.pose, layer.weight);
    } else if (!blended) {
        return;
    }
    // A broken key or source must not reach the frame: it keeps its last good pose.
    if (!IsFinite(pose))
        return;
    output.pose = pose;
    if (output.frame) {
        Matrix4 local;
        pose.ToMatrix(local);
        output.frame->SetLocalMatrix(local);
        output.posed = true;
    }
}

void AnimationMixer::ApplyPoses()
{
    for (MixerOutput& output : m_outputs) {
        // Writes the last blended pose again without sampling. Outputs not posed since the last
        // rebind are skipped.
        if (!output.posed || !output.frame)
            continue;
        Matrix4 local;
        output.pose.ToMatrix(local);
        output.frame->SetLocalMatrix(local);
    }
}
