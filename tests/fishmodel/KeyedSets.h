#pragma once
// Animation sets for the mixer and sequencer tests, built the way the animation entry's reader
// builds them: from a packed set stream.

#include "engine/math/RefPtr.h"
#include "fishmodel/AnimationSet.h"
#include "fishmodel/BlockCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tmtest {

struct KeyedTrack {
    std::string frame;
    std::vector<std::pair<uint32_t, PoseKey>> keys; // ticks of 1/4800 s
};

inline PoseKey PoseAt(const Vector3& position, float yaw = 0)
{
    PoseKey pose;
    pose.position = position;
    pose.rotation.SetRotationAxis(yaw, Vector3(0, 1, 0));
    return pose;
}

inline RefPtr<AnimationSet> KeyedSet(const std::vector<KeyedTrack>& tracks)
{
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto name = [&](const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    };
    name("set");
    u32(static_cast<uint32_t>(tracks.size()));
    for (const KeyedTrack& track : tracks) {
        name(track.frame);
        u32(static_cast<uint32_t>(track.keys.size()));
        for (const auto& key : track.keys) {
            u32(key.first);
            const auto* raw = reinterpret_cast<const uint8_t*>(&key.second);
            bytes.insert(bytes.end(), raw, raw + sizeof(PoseKey));
        }
    }
    RefPtr<AnimationSet> set(new AnimationSet);
    BlockCursor cursor(bytes.data(), bytes.size());
    EXPECT_TRUE(set->Load(cursor)) << cursor.Error();
    return set;
}

// One frame held at one pose for the given length.
inline RefPtr<AnimationSet> HeldSet(const std::string& frame, const PoseKey& pose, uint32_t ticks = 4800)
{
    return KeyedSet({{frame, {{0, pose}, {ticks, pose}}}});
}

} // namespace tmtest
