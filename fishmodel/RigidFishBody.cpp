/*
 * Moves a fish body as one rigid transform held in a MotionNode. Steer turns an acceleration into
 * m_velocity and m_steering. Decide turns these into yaw strokes, pitch changes and a glide target
 * on the node. Update advances the node one scene step and reads velocity and position back from
 * its matrix. When a MotionPath is set, AdvanceWindows follows the path's poses instead; in driven
 * mode, UpdateAnimation does nothing. m_position is the matrix translation divided by BodyLength.
 */
#include "fishmodel/RigidFishBody.h"

#include "engine/math/BoundingBox.h"
#include "engine/render/DebugShapes.h"
#include "engine/render/RenderStateGuard.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/Finite.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/FrameBoundsVisitor.h"
#include "fishmodel/SceneStep.h"

#include <algorithm>
#include <cmath>

namespace {

// The extent of the box along its longest axis (x before y, the x/y winner before z on a tie).
float LongestExtent(const BoundingBox& box)
{
    // The axes are compared by absolute value, but the signed extent is returned.
    const Vector3 extent = box.max - box.min;
    float size = extent.x;
    if (std::fabs(extent.y) > std::fabs(size))
        size = extent.y;
    if (std::fabs(extent.z) > std::fabs(size))
        size = extent.z;
    return size;
}

} // namespace

RigidFishBody::RigidFishBody(const StrongHandle<SceneFrame>& root) : m_node(new MotionNode)
{
    if (SceneFrame* frame = root.Get()) {
        frame->UpdateCombined(Matrix4::Identity());
        FrameBoundsVisitor bounds;
        frame->Accept(bounds);
        if (!bounds.box.IsEmpty())
            m_node->size = LongestExtent(bounds.box);
    }
    // A model whose frame origins all coincide has no size; positions are divided by it and
    // distances multiplied by it, so the fish would stand still with NaN positions. It counts as one
    // unit long instead.
    if (!(m_node->size > 0) || !std::isfinite(m_node->size))
        m_node->size = 1.0f;
    m_node->yawRate = 0;
    m_node->pitchRate = 0;
}

// The copy gets its own MotionNode carrying only size, scale and pre-transform, so its transform,
// rates and ramp start from the node's defaults. Path, velocity and steering are not copied.
RigidFishBody::RigidFishBody(const RigidFishBody& other)
    : m_attributes(other.m_attributes), m_pitchLimit(other.m_pitchLimit), m_scale(other.m_scale),
      m_node(new MotionNode)
{
    m_node->size = other.m_node->size;
    m_node->scale = other.m_node->scale;
    m_node->preTransform = other.m_node->preTransform;
    // The speed windows are copied rather than shared, so each clone advances its own.
    if (other.m_speedWindows)
        m_speedWindows = RefPtr<SpeedWindows>(new SpeedWindows(*other.m_speedWindows));
}

RigidFishBody::~RigidFishBody() = default;

void RigidFishBody::PullTransform()
{
    if (!m_path)
        return;
    // A null or non-finite pose leaves the transform as it was.
    const PoseKey* pose = m_path->Update();
    if (!pose || !IsFinite(*pose))
        return;
    // Only the node's matrix is set here; m_position and m_velocity keep their last values.
    pose->ToMatrix(m_node->transform);
}

void RigidFishBody::Update()
{
    Decide();
    m_node->Advance(SceneStep());
    // Row 2 is the forward axis and row 3 the translation. The velocity is forward times the
    // ramp's current speed.
    m_velocity = m_node->transform.Row(2) * m_node->speedRamp.value;
    m_position = m_node->transform.Row(3) / BodyLength();
}

void RigidFishBody::GetNode(RefPtr<AnimationSource>& out)
{
    out = m_node;
}

void RigidFishBody::GetMatrix(Matrix4& out)
{
    out = m_node->transform;
}

void RigidFishBody::SetMatrix(const Matrix4& m)
{
    if (!IsFinite(m))
        return;
    m_node->transform = m;
    m_position = m.Row(3) / BodyLength();
    // The velocity is reset to the normal speed along the new forward row, but only when
    // attributes are set; SetMatrixQuiet never touches the velocity.
    if (m_attributes)
        m_velocity = m.Row(2) * NormalSpeed();
}

void RigidFishBody::SetMatrixQuiet(const Matrix4& m)
{
    if (!IsFinite(m))
        return;
    m_node->transform = m;
    m_position = m.Row(3) / BodyLength();
}

void RigidFishBody::SetDebugColour(IDirect3DDevice9* device, float r, float g, float b)
{
    // Lit or not, a debug line shows in its own colour.
    D3DMATERIAL9 material = {};
    material.Diffuse = {r, g, b, 1.0f};
    material.Ambient = material.Diffuse;
    material.Emissive = material.Diffuse;
    device->SetMaterial(&material);
}

void RigidFishBody::DebugDraw(IDirect3DDevice9* device)
{
    if (!device)
        return;
    const Matrix4& transform = m_node->transform;
    const float length = BodyLength();
    // Lines start half a body length along the up row from the origin and are drawn one body
    // length per unit of velocity or steering.
    const Vector3 from = transform.Row(3) + transform.Row(1) * (length * 0.5f);
    device->SetTexture(0, nullptr);
    SetDebugColour(device, 1.0f, 1.0f, 0.0f);
    DebugShapes::DrawLine(device, from, from + m_velocity * length);
    SetDebugColour(device, 1.0f, 0.0f, 1.0f);
    DebugShapes::DrawLine(device, from, from + m_steering * length);
    SetDebugColour(device, 0.0f, 1.0f, 1.0f);
    RenderStateGuard wireframe(device);
    const float half = length * 0.5f;
    DebugShapes::DrawBox(
        device, BoundingBox(Vector3(-half, -half, -half), Vector3(half, half, half)), transform, false);
}

RigidFishBody* RigidFishBody::Clone()
{
    return new RigidFishBody(*this);
}

void RigidFishBody::SetMode(bool driven)
{
    m_driven = driven;
}

void RigidFishBody::SetPath(const RefPtr<MotionPath>& path)
{
    m_path = path;
}

const Vector3* RigidFishBody::GetVelocity()
{
    return &m_velocity;
}

void RigidFishBody::AddVelocity(const Vector3& d)
{
    if (!IsFinite(d))
        return;
    m_node->transform.SetRow(3, m_node->transform.Row(3) + d);
    m_position += d / BodyLength();
}

void RigidFishBody::StartStroke(float strength, float duration, bool force)
{
    if (!IsFinite(strength) || !IsFinite(duration))
        return;
    MotionNode& node = *m_node;
    // A stroke still running is kept unless force is set; Decide passes false.
    if (node.yawElapsed < node.yawDuration && !force)
        return;
    node.yawDuration = duration;
    node.yawElapsed = 0;
    node.yawStrength = strength * 1.5f;
}

void RigidFishBody::Pitch(float strength, float duration, bool force)
{
    if (!IsFinite(strength) || !IsFinite(duration))
        return;
    MotionNode& node = *m_node;
    // _32 is the forward row's y. A negative strength is refused while it exceeds m_pitchLimit,
    // and a positive one while it is below -m_pitchLimit.
    const float forwardY = node.transform._32;
    if ((forwardY > m_pitchLimit && strength < 0) || (forwardY < -m_pitchLimit && strength > 0))
        return;
    node.pitchDuration = duration;
    node.pitchElapsed = 0;
    node.pitchStrength = strength * 1.5f;
}

void RigidFishBody::SetGlide(float speed, float duration, bool force)
{
    if (!IsFinite(speed) || !IsFinite(duration))
        return;
    SpeedRamp& ramp = m_node->speedRamp;
    // A ramp that is still running is left alone.
    if (ramp.Running())
        return;
    ramp.timer.limit = duration;
    ramp.timer.elapsed = 0;
    ramp.target = speed;
}

void RigidFishBody::SetScale(const Vector3& scale)
{
    if (!IsFinite(scale) || scale.z == 0)
        return;
    m_scale = scale;
    m_node->scale = scale;
    // Reapplying the attributes also resets m_pitchLimit.
    SetAttributes(m_attributes);
}

void RigidFishBody::UpdateAnimation()
{
    if (m_driven)
        return;
    AdvanceWindows();
}

void RigidFishBody::AdvanceWindows()
{
    if (m_path) {
        PullTransform();
        return;
    }
    // When a new window starts, the glide target becomes the current speed times 1 plus the
    // window's value, over the window's length. For example, speed 0.2 and value 0.5 glide to 0.3.
    if (m_speedWindows && m_speedWindows->Advance()) {
        const SpeedWindows::Window& window = m_speedWindows->Current();
        SetGlide(m_velocity.Length() * (1 + window.value), window.end - window.start, false);
    }
    Update();
}

void RigidFishBody::Decide()
{
    // The heading is the body's own (GetMatrix): a spine body does not move its node, and strokes
    // decided against a node that never turns would steer it away from its goals.
    Matrix4 heading;
    GetMatrix(heading);
    const Vector3 right = heading.Row(0), up = heading.Row(1), forward = heading.Row(2);
    const Vector3 s = m_steering;
    const float steer = s.Length();

    const float u = s.Dot(up);
    // h is the steering without its component along up: the part asking for a turn in the fish's
    // own plane.
    const Vector3 h = s - up * u;
    const float hLength = h.Length();
    if (hLength > 0.01f) {
        float side = s.Dot(right);
        // Steering that points backward uses a side of ±1 instead of the right component, with 0
        // counted as +1, so a goal straight behind still turns the fish.
        if (s.Dot(forward) < 0)
            side = side <= -0.0001f ? -1.0f : 1.0f;
        // The 0.999 keeps the acos argument inside -1..1 despite rounding. For example, h along
        // forward gives about 0.045 rad rather than 0.
        const float angle = std::acos(Vector3(h / hLength).Dot(forward) * 0.999f);
        const float strength = angle * side * 0.2f;
        // Weaker steering gives a longer stroke: steer 0 lasts 1 second, and steer 1 or more lasts
        // 0.5.
        const float duration = (1 + std::max(0.0f, 1 - steer)) * 0.5f;
        StartStroke(strength, duration, false);
    }

    if (std::fabs(u * up.y) > 0.00001f) {
        const float strength = -0.1f * u;
        // For example, steer 0.5 gives 0.7 seconds; steer above 1 gives 0.2.
        const float duration = steer > 1 ? 0.2f : 1.2f - steer;
        Pitch(strength, duration, false);
    }

    // Each decision sets the glide target to the current speed over 0.01 seconds, unless a ramp is
    // still running.
    SetGlide(m_velocity.Length(), 0.01f, true);
}

void RigidFishBody::Steer(const Vector3& acceleration, float speed)
{
    const float dt = SceneStep();
    if (!IsFinite(acceleration) || !IsFinite(speed) || !(dt > 0))
        return;
    // A negative speed requests the normal speed.
    if (speed < 0)
        speed = NormalSpeed();
    Vector3 a = acceleration;
    LimitSteering(a, speed);

    Vector3 w = m_velocity + a * dt;
    float length = w.Length();
    if (length > 0.01f) {
        const float horizontal = std::sqrt(w.x * w.x + w.z * w.z);
        // A velocity nearly straight up or down has no horizontal heading to clamp against, so it
        // becomes 0.1 along x.
        if (horizontal < 1e-7f) {
            w = Vector3(0.1f, 0, 0);
            length = 0.1f;
        } else {
            // The vertical part is clamped to the horizontal length times the pitch limit, then
            // rescaled to keep the length. For example, with limit 0.6, w = (1,1,0) becomes
            // (1,0.6,0) scaled back to length √2.
            w.y = std::clamp(w.y, -horizontal * m_pitchLimit, horizontal * m_pitchLimit);
            const float clamped = w.Length();
            if (clamped > 0)
                w *= length / clamped;
        }
    }

    // The cap is the larger of the requested speed and five times the normal speed. When the cap
    // applies, the acceleration is recomputed as the change actually made.
    const float limit = std::max(speed, 5 * NormalSpeed());
    if (w.Length() > limit) {
        w *= limit / w.Length();
        a = (w - m_velocity) / dt;
    }
    m_velocity = w;
    m_steering = a;
    SmoothSteering(dt);
}

void RigidFishBody::LimitSteering(Vector3& a, float speed)
{
    float v = m_velocity.Length();
    // A velocity above the requested speed is first cut to it. After that cut, the forward push
    // below can only apply when speed is 0.001 or less.
    if (speed > 0.001f && v > speed) {
        m_velocity *= speed / v;
        v = speed;
    }
    // Acceleration is scaled by the current speed once that exceeds 1, so faster fish steer
    // harder.
    a *= std::max(1.0f, v);
    if ((a.Length() < 0.1f || a.Dot(m_velocity) > 0) && v - speed > 0) {
        Matrix4 heading;
        GetMatrix(heading);
        a += heading.Row(2) * (v - speed);
    }
}

void RigidFishBody::SmoothSteering(float dt)
{
    // This is exponential smoothing at rate 5 per second. For example, dt 0.02 keeps 90% of the
    // old value and takes 10% of the new.
    m_smoothedSteering = m_smoothedSteering * (1 - 5 * dt) + m_steering * (5 * dt);
    m_steering = m_smoothedSteering;
}

void RigidFishBody::SetSpeed(float speed)
{
    if (!IsFinite(speed))
        return;
    const float v = m_velocity.Length();
    // A standing fish has no direction to scale, so its velocity stays zero; steering is cleared
    // either way.
    if (v > 0.00001f)
        m_velocity *= speed / v;
    m_steering = Vector3(0, 0, 0);
}

bool RigidFishBody::HasPath()
{
    return static_cast<bool>(m_path);
}

void RigidFishBody::SetAttributes(FishAttributes* attributes)
{
    m_attributes = attributes;
    // Every attribute change, including the reapply in SetScale, resets the pitch limit to 0.6.
    m_pitchLimit = 0.6f;
}

float RigidFishBody::NormalSpeed() const
{
    // Without attributes, the normal speed is 0.2.
    return m_attributes ? m_attributes->block.fNormalSpeed : 0.2f;
}
