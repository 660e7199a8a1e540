/*
 * Runs a fish body through a simulated Skeleton. Placements, strokes, pitches, glides and scale
 * changes are passed on to the skeleton. After each simulation step the body reads its position
 * back from the skeleton's root, divided by the body length, and sets its velocity along the spine
 * axis. On a path, PullTransform turns the root towards the path's direction and sets the glide
 * from the path speed; otherwise Update lets Decide act before the step.
 */
#include "fishmodel/SpineFishBody.h"

#include "engine/math/BoundingBox.h"
#include "engine/render/DebugShapes.h"
#include "engine/render/RenderStateGuard.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/Finite.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/SceneStep.h"

#include <algorithm>
#include <cmath>

namespace {

// The rotation of a matrix as a unit quaternion (the identity for a collapsed one).
Quaternion NormaliseRotation(const Matrix4& m)
{
    Quaternion q;
    m.ToQuaternion(q);
    const float length = q.Length();
    // A small drift from unit length is tolerated; a near-zero quaternion (length below 1e-6)
    // falls back to the identity rather than being divided by.
    if (std::fabs(length - 1) >= 0.0001f) {
        if (length < 1e-6f)
            return Quaternion();
        q = Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
    }
    return q;
}

} // namespace

SpineFishBody::SpineFishBody(const StrongHandle<SceneFrame>& root)
    : RigidFishBody(root), m_skeleton(new Skeleton(root.Get(), Vector3(1, 1, 1)))
{
}

SpineFishBody::SpineFishBody(const SpineFishBody& other)
    : RigidFishBody(other), m_spineAttributes(other.m_spineAttributes),
      m_skeleton(new Skeleton(*other.m_skeleton))
{
}

SpineFishBody::~SpineFishBody() = default;

void SpineFishBody::PullTransform()
{
    if (!m_path)
        return;
    const float dt = SceneStep();
    const PoseKey* pose = m_path->Update();
    const Vector3* pathVelocity = m_path->GetVelocity();
    // Nothing moves without a finite pose and a positive step, because the step later divides the
    // speed.
    if (!pose || !IsFinite(*pose) || !(dt > 0))
        return;
    Matrix4 t;
    pose->ToMatrix(t);
    const Vector3 v = pathVelocity && IsFinite(*pathVelocity) ? *pathVelocity : Vector3(0, 0, 0);
    const float length = Length();
    float speed;
    if (v.Length() > 1e-7f) {
        // Faces the path direction with the pose's row 1 as up, then slerps from the current root
        // rotation by a fraction dt, so the heading follows gradually while the path position is
        // kept.
        t.SetOrientation(v, t.Row(1), false);
        const Quaternion target = NormaliseRotation(t);
        Matrix4 root;
        m_skeleton->RootMatrix(root);
        root.SetRow(3, Vector3(0, 0, 0));
        const Quaternion current = NormaliseRotation(root);
        Quaternion turned;
        turned.Slerp(current, target, dt);
        const Vector3 translation = t.Row(3);
        turned.ToMatrix(t);
        t.SetRow(3, translation);
        speed = v.Length();
    } else {
        speed = dt * length * 0.8f;
    }
    m_skeleton->SetRootMatrix(t);

    // Speed in half body lengths per second: length 2, dt 0.02 and speed 0.04 give 0.04 / 0.02 / 1
    // = 2, held to 1.5. The still-path default of 0.8 lengths per second always gives 1.6, also
    // held to 1.5.
    float s = speed / dt / (length * 0.5f);
    m_skeleton->SetHeadSpeed(0);
    s = std::clamp(s, 0.05f, 1.5f);
    m_skeleton->SetGlide(s);

    Steer(Vector3(0, 0, 0), 0);
    m_skeleton->Simulate();
    Vector3 position;
    m_skeleton->RootPosition(position);
    // Positions are kept in body lengths, so the skeleton's world position is divided by the
    // length.
    m_position = position / length;
    m_velocity = m_skeleton->SpineAxis() * m_skeleton->ForwardSpeed();
}

void SpineFishBody::Update()
{
    Decide();
    m_skeleton->Simulate();
    Vector3 position;
    m_skeleton->RootPosition(position);
    m_position = position / Length();
    // The speed's size is kept but turned onto the spine's current axis.
    m_velocity = m_skeleton->SpineAxis() * m_velocity.Length();
}

void SpineFishBody::GetNode(RefPtr<AnimationSource>& out)
{
    out = m_skeleton;
}

void SpineFishBody::GetMatrix(Matrix4& out)
{
    m_skeleton->RootMatrix(out);
}

void SpineFishBody::SetMatrix(const Matrix4& m)
{
    if (!IsFinite(m))
        return;
    m_position = m.Row(3) / Length();
    // The velocity is reset along the matrix's row 2 at the normal speed only once attributes are
    // set.
    if (m_attributes)
        m_velocity = m.Row(2) * NormalSpeed();
    m_skeleton->SetMatrix(m);
}

void SpineFishBody::SetMatrixQuiet(const Matrix4& m)
{
    if (!IsFinite(m))
        return;
    // Unlike SetMatrix, this drags the chain after the head and leaves the velocity alone.
    m_skeleton->SetRootMatrix(m);
    m_position = m.Row(3) / Length();
}

void SpineFishBody::DebugDraw(IDirect3DDevice9* device)
{
    if (!device)
        return;
    Skeleton& skeleton = *m_skeleton;
    const float length = Length();
    // The speed lines start 0.3 body lengths along the head's row 1: yellow for the body velocity,
    // green for the spine's forward speed, magenta for the steering.
    if (skeleton.BoneCount() > 0) {
        const Matrix4& head = skeleton.Bones()[0].world;
        const Vector3 from = head.Row(3) + head.Row(1) * (length * 0.3f);
        device->SetTexture(0, nullptr);
        SetDebugColour(device, 1.0f, 1.0f, 0.0f);
        DebugShapes::DrawLine(device, from, from + m_velocity * length);
        SetDebugColour(device, 0.0f, 1.0f, 0.0f);
        DebugShapes::DrawLine(device, from, from + skeleton.SpineAxis() * (skeleton.ForwardSpeed() * length));
        SetDebugColour(device, 1.0f, 0.0f, 1.0f);
        DebugShapes::DrawLine(device, from, from + m_steering * length);
    }
    skeleton.DrawBones(device);
    {
        SetDebugColour(device, 0.0f, 1.0f, 1.0f);
        RenderStateGuard wireframe(device);
        Matrix4 root;
        skeleton.RootMatrix(root);
        const float half = length * 0.5f;
        DebugShapes::DrawBox(
            device, BoundingBox(Vector3(-half, -half, -half), Vector3(half, half, half)), root, false);
    }
    DebugShapes::DrawAxes(device, Matrix4::Identity(), 5.0f, 0.1f);
    if (m_path)
        m_path->Draw(device);
}

RigidFishBody* SpineFishBody::Clone()
{
    return new SpineFishBody(*this);
}

void SpineFishBody::SetMode(bool driven)
{
    m_driven = driven;
    m_skeleton->SetDriven(driven);
}

void SpineFishBody::SetPath(const RefPtr<MotionPath>& path)
{
    // Only leaving a path restarts free swimming; setting a path, or a second null, changes no
    // speed.
    if (m_path && !path) {
        m_skeleton->SetHeadSpeed(m_skeleton->NormalSpeed());
        m_velocity = m_skeleton->SpineAxis() * m_skeleton->ForwardSpeed();
    }
    m_path = path;
}

void SpineFishBody::AddVelocity(const Vector3& d)
{
    if (!IsFinite(d))
        return;
    m_position += d / Length();
    m_skeleton->AddDisplacement(d);
}

void SpineFishBody::StartStroke(float strength, float duration, bool force)
{
    if (m_spineAttributes && m_spineAttributes->block.bMixedSchooling != 0)
        duration *= 2;
    m_skeleton->StartStroke(strength, duration, force);
}

void SpineFishBody::Pitch(float strength, float duration, bool force)
{
    const float axisY = m_skeleton->SpineAxis().y;
    // With a limit of 0.51, an axis y of 0.6 drops a strength of -1 but passes +1.
    if ((axisY > m_pitchLimit && strength < 0) || (axisY < -m_pitchLimit && strength > 0))
        return;
    m_skeleton->Pitch(strength, duration);
}

void SpineFishBody::SetGlide(float speed, float duration, bool force)
{
    if (!IsFinite(speed) || !IsFinite(duration))
        return;
    const float dt = SceneStep();
    const float g = m_velocity.Length();
    // A glide of no length reaches its speed at once (the share of it per step would divide by 0).
    const float h = duration > 0 ? g + dt / duration * (speed - g) : speed;
    // Each call moves the speed a dt / duration share of the way: g 1, speed 3, dt 0.1 and
    // duration 1 give h = 1.2. A near-zero velocity has no direction to scale, so h is laid along
    // the spine.
    if (g > 0.0001f)
        m_velocity *= h / g;
    else
        m_velocity = m_skeleton->SpineAxis() * h;
    m_skeleton->SetGlide(speed);
}

void SpineFishBody::SetScale(const Vector3& scale)
{
    m_skeleton->SetScale(scale);
    if (m_attributes)
        SetAttributes(m_attributes);
}

void SpineFishBody::UpdateAnimation()
{
    if (m_driven) {
        m_skeleton->Simulate();
        return;
    }
    // A free body only calls AdvanceWindows here; its spine steps in Update or PullTransform.
    AdvanceWindows();
}

void SpineFishBody::SetSpeed(float speed)
{
    if (!IsFinite(speed))
        return;
    const float d = m_velocity.Length();
    // The speed is rescaled only from a non-negligible velocity: slowing needs a length above
    // 0.0001, speeding up one above 0.00001.
    if ((d > 0.0001f && d > speed) || (d > 0.00001f && d < speed))
        m_velocity *= speed / d;
    m_steering = Vector3(0, 0, 0);
}

void SpineFishBody::SetAttributes(FishAttributes* attributes)
{
    m_attributes = attributes;
    m_spineAttributes = attributes;
    if (!attributes)
        return;
    const AttributeBlock& block = attributes->block;
    // The added 0.01 means an axis exactly at the block's limit still takes pitches either way.
    m_pitchLimit = block.fPitchLimit + 0.01f;
    Skeleton& skeleton = *m_skeleton;
    skeleton.SetFrequency(block.fNormalFreq);
    const float waveSize = block.fNormalWaveSize;
    if (waveSize >= 0)
        skeleton.SetWaveSize(waveSize);
    skeleton.SetNormalSpeed(block.fNormalSpeed);
    skeleton.SetElasticity(block.fElasticity);
    skeleton.SetVerticalWave(block.bVerticalWave != 0);
    skeleton.SetDrag(block.fDrag);
    skeleton.SetWaveScale(block.fWaveScale);
    skeleton.SetStrokeRate(block.fStrokeRate);
}
