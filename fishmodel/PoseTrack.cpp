/*
 * Keeps poses in a map ordered by time, so SampleAt finds the neighbours of a time with
 * lower_bound. Count, IndexOf, Sample and Duration expose the track as a one-frame animation
 * source. Draw samples the track to show the course.
 */
#include "fishmodel/PoseTrack.h"

#include "engine/math/Matrix4.h"
#include "engine/render/DebugShapes.h"

#include <cstring>
#include <iterator>

PoseKey& PoseTrack::SetKey(double time, const PoseKey& pose)
{
    // operator[] inserts a default key for a new time and the pose then overwrites it, so one call
    // both inserts and replaces.
    PoseKey& stored = m_keys[time];
    stored = pose;
    return stored;
}

void PoseTrack::ReplaceKey(double time, const PoseKey& pose)
{
    // Only an exactly equal double time matches.
    const auto found = m_keys.find(time);
    if (found != m_keys.end())
        found->second = pose;
}

bool PoseTrack::SampleAt(PoseKey& out, double t) const
{
    if (m_keys.empty()) {
        out = PoseKey();
        return true;
    }
    // lower_bound gives the first key at or after t.
    const auto k = m_keys.lower_bound(t);
    if (k == m_keys.end()) {
        out = m_keys.rbegin()->second;
        return true;
    }
    // An exact hit, or a t before the first key, takes the key unblended.
    if (k->first == t || k == m_keys.begin()) {
        out = k->second;
        return true;
    }
    const auto p = std::prev(k);
    // The fraction runs 0..1 between the neighbours; for example, keys at 2 and 4 sampled at 2.5
    // blend with 0.25. Map times are distinct, so the divisor is never zero.
    out.Interpolate(p->second, k->second, static_cast<float>((t - p->first) / (k->first - p->first)));
    return true;
}

int32_t PoseTrack::IndexOf(const char* frameName)
{
    return frameName && std::strcmp(frameName, "Scene_Root") == 0 ? 0 : -1;
}

bool PoseTrack::Sample(PoseKey& out, int32_t index, double time)
{
    // Unlike SampleAt, this reports failure for an empty track instead of giving the rest pose.
    if (index != 0 || m_keys.empty())
        return false;
    return SampleAt(out, time);
}

double PoseTrack::Duration()
{
    return m_keys.empty() ? -1.0 : m_keys.rbegin()->first;
}

void PoseTrack::Draw(IDirect3DDevice9* device)
{
    if (!device || m_keys.empty())
        return;
    Matrix4 m;
    for (const auto& key : m_keys) {
        key.second.ToMatrix(m);
        DebugShapes::DrawAxes(device, m, 4.0f, 0.1f);
    }
    // Between each pair of neighbouring keys, ten samples at tenths of the gap are drawn as small
    // axes, starting at the earlier key. The last key shows only as the large axes drawn above.
    for (auto key = m_keys.begin(), next = std::next(key); next != m_keys.end(); ++key, ++next) {
        const double gap = next->first - key->first;
        for (int i = 0; i < 10; ++i) {
            PoseKey pose;
            SampleAt(pose, key->first + i * (gap * 0.1));
            pose.ToMatrix(m);
            DebugShapes::DrawAxes(device, m, 1.0f, 0.1f);
        }
    }
}
