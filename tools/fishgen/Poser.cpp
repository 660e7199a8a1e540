/*
 * Poses a skinned model at a time in an animation set by linear blend skinning. PosedModel walks
 * the frames in order and takes each local pose from a sampled track or, for untracked spine
 * frames, from a sway bend. It combines that with the parent's world pose, then moves each vertex
 * by its weighted bones. A model without bones comes back as an unchanged copy.
 */
#include "tools/fishgen/Poser.h"

#include <algorithm>
#include <cmath>

namespace fishgen {

namespace {

// A rotation (rows, applied to row vectors) and a translation.
struct Pose {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    Vec3 Turn(const Vec3& v) const
    {
        return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
    }
    Vec3 Apply(const Vec3& p) const { return Turn(p) + t; }
};

// local then parent, as row-vector matrices multiply.
Pose Combine(const Pose& local, const Pose& parent)
{
    Pose out;
    for (int r = 0; r < 3; ++r) {
        // Turning each row of local by parent forms the product local x parent, so local applies
        // first.
        const Vec3 row = parent.Turn(Vec3(local.m[r][0], local.m[r][1], local.m[r][2]));
        out.m[r][0] = row.x;
        out.m[r][1] = row.y;
        out.m[r][2] = row.z;
    }
    out.t = parent.Apply(local.t);
    return out;
}

Pose FromQuaternion(float x, float y, float z, float w)
{
    Pose p;
    // The rotation matrix of a unit quaternion, transposed for row vectors.
    const float rows[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
        {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
        {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)},
    };
    std::copy(&rows[0][0], &rows[0][0] + 9, &p.m[0][0]);
    return p;
}

// The key pose of a track at a time, blending the rotations of the two keys around it.
bool Sample(const AnimTrack& track, uint32_t ticks, Pose* pose)
{
    if (track.keys.empty())
        return false;
    size_t k = 0;
    // k ends at the last key whose time is at most ticks. Before the first key k stays 0 and f
    // clamps to 0. Past the last key b is a itself, so that key holds.
    while (k + 1 < track.keys.size() && track.keys[k + 1].time <= ticks)
        ++k;
    const AnimKey& a = track.keys[k];
    const AnimKey& b = track.keys[std::min(k + 1, track.keys.size() - 1)];
    const float span = static_cast<float>(b.time) - static_cast<float>(a.time);
    // With keys at 0 and 4800 ticks, ticks = 1200 gives f = 0.25.
    const float f = span > 0.0f ? std::clamp((static_cast<float>(ticks) - a.time) / span, 0.0f, 1.0f) : 0.0f;
    float q[4];
    float norm = 0.0f;
    for (int i = 0; i < 4; ++i) {
        q[i] = Lerp(a.rotation[i], b.rotation[i], f);
        norm += q[i] * q[i];
    }
    // A normalised lerp of the quaternions. The floor keeps the division finite when the blend
    // nears zero length. Only rotation and position reach the pose.
    norm = std::sqrt(std::max(norm, 1e-12f));
    *pose = FromQuaternion(q[0] / norm, q[1] / norm, q[2] / norm, q[3] / norm);
    pose->t = Vec3(Lerp(a.position[0], b.position[0], f), Lerp(a.position[1], b.position[1], f),
        Lerp(a.position[2], b.position[2], f));
    return true;
}

} // namespace

FishModel PosedModel(const FishModel& model, const AnimSet* set, float seconds, float sway,
    const std::vector<std::string>& spine)
{
    FishModel out = model;
    if (!model.Skinned())
        return out;
    // Negative times clamp to tick 0.
    const uint32_t ticks = static_cast<uint32_t>(std::max(seconds, 0.0f) * kTicksPerSecond);
    std::vector<Pose> world(model.frames.size());
    // Parents must precede their children in frames, since each world pose reads its parent's
    // entry.
    for (size_t f = 0; f < model.frames.size(); ++f) {
        const Frame& frame = model.frames[f];
        Pose local;
        local.t = frame.translation;
        bool keyed = false;
        if (set) {
            for (const AnimTrack& track : set->tracks) {
                if (track.frame == frame.name)
                    keyed = Sample(track, ticks, &local);
            }
        }
        const auto at = std::find(spine.begin(), spine.end(), frame.name);
        if (!keyed && at != spine.end() && sway != 0.0f) {
            // A wave running from head to tail, growing towards the tail.
            const float k = static_cast<float>(at - spine.begin()) / std::max<size_t>(spine.size() - 1, 1);
            // k runs from 0 at the head to 1 at the tail. The head turns about y by 0.3 sway, and
            // the tail by about -0.40 sway (1.3 times sin of -0.9 pi). The bend ignores seconds,
            // so it is one fixed curve.
            const float angle = sway * (0.3f + k) * std::sin(2.0f * kPi * (0.25f - 0.7f * k));
            const Vec3 t = local.t;
            local = FromQuaternion(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle));
            local.t = t;
        }
        world[f] = frame.parent < 0 ? local : Combine(local, world[static_cast<size_t>(frame.parent)]);
    }
    for (Vertex& v : out.vertices) {
        Vec3 p, n;
        for (int k = 0; k < kMaxInfluences; ++k) {
            if (v.weight[k] <= 0.0f)
                continue;
            const int frame = model.bones[static_cast<size_t>(v.bone[k])];
            const Pose& bone = world[static_cast<size_t>(frame)];
            // The bind pose has no rotations, so undoing the bind transform is just subtracting
            // the bone frame's bind position.
            const Vec3 local = v.position - model.FramePosition(frame);
            p += bone.Apply(local) * v.weight[k];
            // Normals take only the rotation, and weights are summed as given without
            // renormalising.
            n += bone.Turn(v.normal) * v.weight[k];
        }
        v.position = p;
        v.normal = Normalised(n, v.normal);
    }
    return out;
}

} // namespace fishgen
