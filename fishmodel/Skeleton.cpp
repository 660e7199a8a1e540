/*
 * Simulates a fish spine and serves the resulting poses as an animation source. Build finds the
 * frames S01, S02 and so on with their lettered sub-frames, records their lengths, a name-to-index
 * map and one bone per spine frame, the first being a heavy head. Each Simulate step adds sway,
 * yaw, pitch and thrust forces, moves the head, drags and springs the other bones, then fits a
 * spline through the bone positions and rewrites the pose keys that Sample hands out. StartStroke,
 * Pitch and SetGlide only set timers, strengths and wave targets that later Simulate calls turn
 * into forces.
 */
#include "fishmodel/Skeleton.h"

#include "engine/render/DebugShapes.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/CountSpineFrames.h"
#include "fishmodel/Finite.h"
#include "fishmodel/SceneStep.h"
#include "fishmodel/SplineCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// 2π as a float; wave phases count in whole cycles.
constexpr float kTwoPi = 6.2831855f;

// Row 2 is the forward axis and row 3 the translation, so the matrix slides along its own nose.
Matrix4 MovedAlongForward(const Matrix4& m, float distance)
{
    Matrix4 moved = m;
    moved.SetRow(3, m.Row(3) + m.Row(2) * distance);
    return moved;
}

// Zero, negative, NaN and infinite steps are refused.
bool UsableStep(float dt)
{
    return dt > 0 && std::isfinite(dt);
}

} // namespace

// The name index is allocated once and shared by every copy.
Skeleton::Skeleton(SceneFrame* root, const Vector3& scale) : m_scale(scale), m_nameIndex(new NameIndex)
{
    Build(root);
}

// The name index pointer is shared; wave, timers and stroke strengths are not listed and start
// from their defaults.
Skeleton::Skeleton(const Skeleton& other)
    : AnimationSource(), m_boneCount(other.m_boneCount), m_frameLengths(other.m_frameLengths),
      m_length(other.m_length), m_spineAxis(other.m_spineAxis), m_scale(other.m_scale),
      m_headRatio(other.m_headRatio), m_drag(other.m_drag), m_bones(other.m_bones),
      m_elasticity(other.m_elasticity), m_springScale(other.m_springScale), m_waveSize(other.m_waveSize),
      m_frequency(other.m_frequency), m_normalSpeed(other.m_normalSpeed), m_strokeRate(other.m_strokeRate),
      m_verticalWave(other.m_verticalWave), m_driven(other.m_driven), m_poses(other.m_poses),
      m_nameIndex(other.m_nameIndex)
{
}

void Skeleton::Build(SceneFrame* root)
{
    // m_boneCount comes from CountSpineFrames and is what BuildPoses uses as the spline point
    // count.
    m_boneCount = CountSpineFrames(root);
    std::vector<SceneFrame*> spine;
    int32_t frames = 0;
    // Each frame's length is the length of its local translation in world z units; indices follow
    // the order frames are added.
    auto add = [&](SceneFrame* frame) {
        m_frameLengths.push_back(frame->LocalMatrix().Row(3).Length() * m_scale.z);
        (*m_nameIndex)[frame->Name()] = frames++;
    };
    char name[8];
    // Spine frames are looked up from S01 and the search stops at the first missing number; the
    // sub-frames of each, S01A or S01a up to Y, stop at the first missing letter.
    for (int32_t i = 1; root && i <= kMaxSpineFrames; ++i) {
        std::snprintf(name, sizeof name, "S%02d", i);
        SceneFrame* frame = root->Find(name, nullptr);
        if (!frame)
            break;
        spine.push_back(frame);
        add(frame);
        for (char letter = 'A'; letter <= 'Y'; ++letter) {
            const std::string upper = std::string(name) + letter;
            const std::string lower = std::string(name) + static_cast<char>(letter - 'A' + 'a');
            SceneFrame* sub = root->Find(upper.c_str(), nullptr);
            if (!sub)
                sub = root->Find(lower.c_str(), nullptr);
            if (!sub)
                break;
            add(sub);
        }
    }
    // The root frame takes the last index; BuildPoses writes the whole fish's pose there.
    if (root)
        (*m_nameIndex)[root->Name()] = frames++;

    // The first frame's length is its offset from its parent, not a segment, so the sum starts at
    // index 1: lengths 0.3, 0.5, 0.5 give 1.0.
    float length = 0;
    for (size_t i = 1; i < m_frameLengths.size(); ++i)
        length += m_frameLengths[i];
    // Stacked spine frames have no length; every position of the fish is divided by it, so such a
    // model keeps the length and head ratio it had before building.
    if (length > 0 && std::isfinite(length) && !spine.empty()) {
        m_length = length;
        // The head ratio is S01's local z offset as a fraction of the unscaled length.
        m_headRatio = spine[0]->LocalMatrix()._43 / (m_length / m_scale.z);
    }

    PoseKey empty;
    // Poses start at zero scale and stay so until BuildPoses writes a finite set.
    empty.scale = Vector3(0, 0, 0);
    m_poses.assign(frames, empty);

    for (size_t i = 0; i < spine.size(); ++i) {
        Bone bone;
        if (i == 0) {
            // The head bone carries S01's combined matrix and a mass ten thousand times that of
            // the other bones.
            bone.world = bone.restLocal = spine[0]->CombinedMatrix();
            bone.mass = 10000.0f;
        } else {
            Matrix4 inverse;
            spine[i - 1]->CombinedMatrix().GetInverse(inverse);
            // Each later bone's rest matrix is its frame relative to the previous spine frame.
            bone.restLocal = spine[i]->CombinedMatrix() * inverse;
            bone.mass = 1.0f;
        }
        Bone& added = m_bones.Append(bone);
        const Vector3 rest = added.restLocal.Row(3);
        added.restLocal.SetRow(3, Vector3(rest.x * m_scale.x, rest.y * m_scale.y, rest.z * m_scale.z));
    }

    m_spineAxis = Vector3(0, 0, 1);
    m_springScale = m_length * 80.0f;
    m_normalSpeed = 0.2f;
    // Stiffness depends on elasticity, frequency and length, so it is recomputed whenever one of
    // them changes.
    UpdateStiffness();
}

int32_t Skeleton::IndexOf(const char* frameName)
{
    if (!frameName)
        return -1;
    const auto found = m_nameIndex->find(frameName);
    return found == m_nameIndex->end() ? -1 : found->second;
}

bool Skeleton::Sample(PoseKey& out, int32_t index, double time)
{
    if (index < 0 || index >= static_cast<int32_t>(m_poses.size()))
        return false;
    out = m_poses[index];
    return true;
}

double Skeleton::Duration()
{
    return FLT_MAX;
}

void Skeleton::SetFrequency(float frequency)
{
    // Negative frequencies are ignored; zero is accepted.
    if (frequency < 0)
        return;
    m_frequency = frequency;
    m_wave.frequency = frequency;
}

void Skeleton::SetElasticity(float elasticity)
{
    m_elasticity = elasticity;
    UpdateStiffness();
}

void Skeleton::UpdateStiffness()
{
    // Each bone after the head gets 0.95 of the previous stiffness: a base of 2 gives 2, 1.9,
    // 1.805.
    const float base = m_elasticity * std::sqrt(m_frequency) * std::sqrt(m_length) * 2.0f;
    float falloff = 1.0f;
    for (Bone& bone : m_bones) {
        bone.stiffness = base * falloff;
        falloff *= 0.95f;
    }
}

void Skeleton::RootMatrix(Matrix4& out) const
{
    if (!HasHead()) {
        out = Matrix4();
        return;
    }
    // The root lies head-ratio lengths behind the head along the head's forward axis; SetMatrix
    // does the reverse.
    out = MovedAlongForward(m_bones[0].world, -m_headRatio * m_length);
}

void Skeleton::RootPosition(Vector3& out) const
{
    Matrix4 root;
    RootMatrix(root);
    out = root.Row(3);
}

void Skeleton::SetMatrix(const Matrix4& m)
{
    if (!HasHead() || !IsFinite(m))
        return;
    m_bones[0].world = MovedAlongForward(m, m_headRatio * m_length);
    m_bones.ResetChain();
}

void Skeleton::SetRootMatrix(const Matrix4& m)
{
    if (!HasHead() || !IsFinite(m))
        return;
    const Matrix4 head = MovedAlongForward(m, m_headRatio * m_length);
    const float dt = SceneStep();
    const Vector3 d = head.Row(3) - m_bones[0].world.Row(3);
    const float distanceSquared = d.LengthSquared();
    // Moves shorter than about 0.032 drag nothing. The rest of the spine follows by k: with dt
    // 0.02, drag 0.5 and a move straight along the spine, k is 0.98 × 0.5 = 0.49; backward moves
    // give 0.
    if (distanceSquared > 0.001f) {
        const Vector3 direction = d / std::sqrt(distanceSquared);
        const float k = (1 - std::min(dt, 0.1f)) * m_drag * std::max(0.0f, direction.Dot(m_spineAxis));
        for (int i = 1; i < m_bones.Count(); ++i)
            m_bones[i].world.SetRow(3, m_bones[i].world.Row(3) + d * k);
    }
    m_bones[0].world = head;
}

void Skeleton::AddDisplacement(const Vector3& d)
{
    if (!IsFinite(d))
        return;
    for (int i = 0; i < m_bones.Count(); ++i)
        m_bones[i].world.SetRow(3, m_bones[i].world.Row(3) + d * (i == 0 ? 1.5f : 1.0f));
}

void Skeleton::SetScale(const Vector3& scale)
{
    // A zero component is refused because the next call divides by the stored scale.
    if (!IsFinite(scale) || scale.x == 0 || scale.y == 0 || scale.z == 0)
        return;
    // Lengths scale by the ratio of new to old: z going from 1 to 2 doubles the length and every
    // frame length.
    const Vector3 ratio(scale.x / m_scale.x, scale.y / m_scale.y, scale.z / m_scale.z);
    m_length *= ratio.z;
    for (float& length : m_frameLengths)
        length *= ratio.z;
    for (Bone& bone : m_bones) {
        const Vector3 rest = bone.restLocal.Row(3);
        bone.restLocal.SetRow(3, Vector3(rest.x * ratio.x, rest.y * ratio.y, rest.z * ratio.z));
    }
    m_scale = scale;
}

void Skeleton::AddForce(int bone, const Vector3& force)
{
    // Indices past the last bone are ignored.
    if (bone < m_bones.Count())
        m_bones[bone].force += force;
}

bool Skeleton::StartStroke(float strength, float duration, bool force)
{
    const float dt = SceneStep();
    // A stroke of no length has no strength per second to give.
    if (!IsFinite(strength) || !(duration > 0) || !std::isfinite(duration))
        return false;
    const float r = m_strokeRate;
    float b = std::min(duration, 2.0f);
    const bool running = m_yawTimer.elapsed < m_yawTimer.limit;
    // Vertical-wave models, and unforced calls that are mild or arrive during a running stroke,
    // only set a weak turn: strength 1 over duration 1 gives 1, under 1.3, so it stays weak.
    if (m_verticalWave || (!force && (std::fabs(strength / b) <= 1.3f || running))) {
        m_weakTurn = r / b * strength * 0.6f;
        return false;
    }
    const float g = dt * r;
    // The new strength is blended in by dt times the stroke rate; at the two-second cap the factor
    // 1 − 0.5b reaches zero.
    m_turnStrength = g * strength * 0.05f * (1 - 0.5f * b) / b + (1 - g) * m_turnStrength;
    if (r > 0.5f)
        b = std::max(b / ((r + 0.5f) * (r + 0.5f)), 0.1f);
    m_yawTimer = IntervalTimer(0, b);
    return true;
}

void Skeleton::Pitch(float strength, float duration)
{
    if (!IsFinite(strength) || !(duration > 0) || !std::isfinite(duration))
        return;
    // A spine already pointing nearly straight up or down is not pitched further that way.
    if ((m_spineAxis.y > 0.9f && strength < 0) || (m_spineAxis.y < -0.9f && strength > 0))
        return;
    const float dt = SceneStep();
    m_pitchTimer = IntervalTimer(0, duration);
    const float c = m_springScale / duration * strength * -0.08f;
    const float headSpeed = HasHead() ? m_bones[0].velocity.Length() : 0.0f;
    // The factor grows with head speed in lengths per second and is held between 0.1 and 2.
    const float g = std::clamp(std::pow(headSpeed / m_length, 0.1f) * 0.3f, 0.1f, 2.0f);
    const float mass = HasHead() ? m_bones[0].mass : 0.0f;
    m_pitchStrength = 2 * dt * mass * g * c + (1 - 2 * dt) * m_pitchStrength;
}

void Skeleton::SetGlide(float speed)
{
    if (!IsFinite(speed) || !HasHead())
        return;
    const float gain = speed - ForwardSpeed();
    // Speeding up kicks the wave with a factor capped at √3: from 0.2 to 0.7 the gain is 0.5 and k
    // is √2. Slowing down damps the head and calms the wave.
    if (gain > -0.01f) {
        const float k = std::sqrt(std::min(2 * gain + 1, 3.0f));
        m_wave.Kick(gain, k * m_waveSize, k * m_frequency);
    } else {
        m_bones[0].velocity *= 1 - SceneStep();
        m_wave.amplitudeTarget = 0.1f;
        m_wave.frequency = 0.1f;
    }
}

void Skeleton::SetHeadSpeed(float speed)
{
    if (!IsFinite(speed) || !HasHead())
        return;
    Bone& head = m_bones[0];
    // A head at rest stays at rest; otherwise it moves along the spine at speed lengths per
    // second.
    if (head.velocity.Length() >= 0.0001f)
        head.velocity = m_spineAxis * (speed * m_length);
}

float Skeleton::ForwardSpeed() const
{
    return HasHead() ? m_bones[0].velocity.Dot(m_spineAxis) / m_length : 0.0f;
}

void Skeleton::Simulate()
{
    const float dt = SceneStep();
    if (!HasHead() || !UsableStep(dt))
        return;
    WaveSway(dt);
    YawForce(dt);
    PitchForce(dt);
    WaveThrust();

    Bone& head = m_bones[0];
    const Vector3 p0 = head.world.Row(3);
    // A driven head is placed from outside, so only the forces and the rest of the chain run.
    if (!m_driven)
        IntegrateHead(dt);
    const Vector3 d = head.world.Row(3) - p0;
    const float moved = d.Length();
    // Only moves faster than one body length per second drag the spine, and less so the more
    // vertical the spine is.
    if (moved > dt * m_length) {
        const float k
            = (1 - std::fabs(m_spineAxis.y)) * std::max(0.0f, Vector3(d / moved).Dot(m_spineAxis)) * m_drag;
        for (int i = 1; i < m_bones.Count(); ++i)
            m_bones[i].world.SetRow(3, m_bones[i].world.Row(3) + d * k);
    }

    m_bones.ApplySprings();
    const BoneTree::Limits sideways {0.25f, -1.0f, -1.0f};
    m_bones.IntegrateBones(dt, m_verticalWave ? &sideways : nullptr);

    head.velocity.y *= 1 - dt;
    // The weak turn is scaled by ten times the step each frame: 0.2 at dt 0.02, so it fades within
    // a few frames.
    m_weakTurn = m_weakTurn * dt * 10.0f;
    head.force = Vector3(0, 0, 0);
    BuildPoses();
}

void Skeleton::WaveSway(float dt)
{
    Vector3 direction;
    if (m_verticalWave) {
        // Vertical waves push in the vertical plane across the spine; otherwise the push is
        // sideways, the head's up crossed with the spine.
        direction = Vector3(0, 1, 0) - m_spineAxis * m_spineAxis.y;
        direction.Normalize();
    } else {
        direction = m_bones[0].world.Row(1).Cross(m_spineAxis);
    }
    m_wave.Advance(dt);
    // The sway alternates in sign along bones 0, 1 and 2 so the body bends into a wave.
    float s = m_wave.active
        ? std::sin(kTwoPi * m_wave.phase) * m_wave.amplitudeTarget * m_wave.frequency * 0.2f
        : 0.0f;
    s *= m_springScale;
    AddForce(0, direction * (s * 0.05f));
    AddForce(1, direction * (-s * 1.2f));
    AddForce(2, direction * (s * 2.1f));
}

void Skeleton::YawForce(float dt)
{
    const Vector3 right = m_bones[0].world.Row(0);
    // With no stroke running only the weak turn pushes.
    if (m_yawTimer.elapsed >= m_yawTimer.limit) {
        const float f = m_springScale * m_weakTurn;
        AddForce(0, right * f);
        AddForce(1, right * (-f * 4.2f));
        AddForce(2, right * (-f * 0.01f));
        return;
    }
    m_yawTimer.elapsed = std::min(m_yawTimer.elapsed + dt, m_yawTimer.limit);
    // The stroke force grows with the elapsed fraction of the stroke.
    const float g
        = static_cast<float>(m_yawTimer.elapsed / m_yawTimer.limit) * m_springScale * m_turnStrength;
    AddForce(0, right * g);
    AddForce(1, right * (-g * 8.2f));
    AddForce(2, right * (g * 0.1f));
}

void Skeleton::PitchForce(float dt)
{
    if (m_pitchTimer.elapsed >= m_pitchTimer.limit)
        return;
    m_pitchTimer.elapsed = std::min(m_pitchTimer.elapsed + dt, m_pitchTimer.limit);
    // While past 0.5 of vertical the pitch cannot push further that way, though its timer keeps
    // running.
    if ((m_spineAxis.y > 0.5f && m_pitchStrength > 0) || (m_spineAxis.y < -0.5f && m_pitchStrength < 0))
        return;
    // The push falls off with the square of the time left: half way through it is a quarter.
    const float left = 1 - static_cast<float>(m_pitchTimer.elapsed / m_pitchTimer.limit);
    AddForce(0, m_bones[0].world.Row(1) * (left * left * m_pitchStrength));
}

void Skeleton::WaveThrust()
{
    const float t = m_wave.active ? (1 - std::fabs(std::cos(kTwoPi * m_wave.phase))) * m_wave.thrust
            * m_wave.amplitudeTarget * m_wave.frequency
                                  : 0.0f;
    // The thrust is smoothed, taking 10% of the new value each call.
    m_wave.amplitude = 0.9f * m_wave.amplitude + 0.1f * t;
    AddForce(0, m_spineAxis * (m_wave.amplitude * m_bones[0].mass * m_length));
}

void Skeleton::IntegrateHead(float dt)
{
    Bone& head = m_bones[0];
    // Constant-acceleration step over dt; vertical speed is damped harder than horizontal speed.
    const Vector3 a = head.force / head.mass;
    head.world.SetRow(3, head.world.Row(3) + head.velocity * dt + a * (0.5f * dt * dt));
    head.velocity += a * dt;
    head.force = Vector3(0, 0, 0);
    head.velocity.x *= 1 - dt;
    head.velocity.z *= 1 - dt;
    head.velocity.y *= (1 - dt) * (1 - 2 * dt);
}

void Skeleton::BuildPoses()
{
    const int32_t n = m_boneCount;
    const int32_t poseCount = static_cast<int32_t>(m_poses.size());
    // Fewer than two bones or two poses give nothing to fit a curve through.
    if (n < 2 || poseCount < 2)
        return;
    // A step gone wrong (a force or placement that was not finite) must not reach the model: its
    // frames keep the last good poses.
    for (const Bone& bone : m_bones) {
        if (!IsFinite(bone.world))
            return;
    }

    SplineCurve curve(n);
    // Points go in reversed order, so the head is the curve's last point.
    for (int32_t i = 0; i < n; ++i)
        curve.SetPoint(n - 1 - i, m_bones[i].world.Row(3));
    m_spineAxis = curve.Tangent(0.8, 0.2);

    Bone& head = m_bones[0];
    const Vector3 u = head.world.Row(1);
    const float k = 1 - std::fabs(u.y);
    // The up vector keeps a non-negative y: an up of (0, −1, 0) becomes (0, 1, 0), a sideways (1,
    // 0, 0) stays.
    Vector3 up(k * u.x, std::fabs(u.y) + k * u.y, k * u.z);
    up.Normalize();
    const Vector3 forward = m_spineAxis.LengthSquared() == 0 ? Vector3(0, 0, 1) : m_spineAxis;
    Matrix4 m;
    m.SetOrientation(forward, up, true);
    m.SetRow(3, head.world.Row(3));
    // A driven head keeps the matrix it was given; the poses still use the rebuilt one.
    if (!m_driven)
        head.world = m;

    // The poses are built in a copy and swapped in only when every key is finite.
    std::vector<PoseKey> poses = m_poses;
    double t = 1.0;
    Vector3 p = m.Row(3);
    Matrix4 previous = m;
    auto local = [&](int32_t index) {
        Matrix4 inverse;
        previous.GetInverse(inverse);
        Matrix4 l = m * inverse;
        const Vector3 translation = l.Row(3);
        l.SetRow(3, Vector3(translation.x / m_scale.x, translation.y / m_scale.y, translation.z / m_scale.z));
        l.Decompose(poses[index]);
    };
    int32_t i = 0;
    for (; i < poseCount - 2; ++i) {
        // Each step walks back along the curve by the next frame's length and stops at the curve's
        // start.
        const double advanced = curve.AdvanceByLength(-m_frameLengths[i + 1], t);
        t = advanced > 0 ? advanced : 0.0;
        const SplineCurve::Point point = curve.Evaluate(t);
        const Vector3 q(
            static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z));
        // Each frame faces from the next point towards the previous one, unless the two coincide.
        if (Vector3(p - q).LengthSquared() > 1e-8f)
            m.SetOrientation(p - q, m.Row(1), false);
        // The first pass writes the root pose, scaled and moved back by the head offset.
        if (i == 0) {
            Matrix4 scaled;
            scaled.Scale(m_scale.x, m_scale.y, m_scale.z);
            (scaled * m).Decompose(poses[poseCount - 1]);
            poses[poseCount - 1].position -= m.Row(2) * (m_headRatio * m_length);
        } else {
            local(i);
        }
        previous = m;
        m.SetRow(3, q);
        p = q;
    }
    // The last frame's local pose is written after the loop.
    local(i);
    PoseKey& first = poses[0];
    first.scale = Vector3(1, 1, 1);
    first.rotation = Quaternion();
    // S01 stays at its unscaled head offset along z with no rotation.
    first.position = Vector3(0, 0, m_headRatio / m_scale.z * m_length);

    for (const PoseKey& pose : poses) {
        if (!IsFinite(pose))
            return;
    }
    m_poses.swap(poses);
}

void Skeleton::DrawBones(IDirect3DDevice9* device)
{
    if (!device)
        return;
    // The axes are drawn at 5% of the body length.
    for (const Bone& bone : m_bones)
        DebugShapes::DrawAxes(device, bone.world, m_length * 0.05f, 0.1f);
}
