#pragma once
// A course of timed poses (seconds from its start), sampled by blending the two keys around a
// time. As an animation source it poses only the model's root frame "Scene_Root".

#include "fishmodel/AnimationSource.h"

#include <d3d9.h>

#include <map>

class PoseTrack : public AnimationSource {
public:
    // Inserts the key, or overwrites the key of exactly that time; returns the stored pose.
    PoseKey& SetKey(double time, const PoseKey& pose);
    // Overwrites the key of exactly that time; nothing when there is none.
    void ReplaceKey(double time, const PoseKey& pose);
    // The pose at t: the first key before the first time, the last key from the last time on,
    // else the keys around t blended (rotation by slerp). An empty track gives the rest pose.
    bool SampleAt(PoseKey& out, double t) const;
    void Clear() { m_keys.clear(); }
    bool Empty() const { return m_keys.empty(); }
    const std::map<double, PoseKey>& Keys() const { return m_keys; }

    int32_t Count() override { return 1; }
    // 0 for "Scene_Root", -1 otherwise.
    int32_t IndexOf(const char* frameName) override;
    // Entry 0 of a track with keys; false otherwise.
    bool Sample(PoseKey& out, int32_t index, double time) override;
    // The last key's time, -1 for an empty track.
    double Duration() override;

    // The keys and the course between them as axes, for looking at.
    void Draw(IDirect3DDevice9* device);

private:
    std::map<double, PoseKey> m_keys;
};
