#pragma once
// The motion body of a fish: what the fish and its behaviour drive each frame (steer towards a
// desired direction, set a speed, follow a scripted path) and what answers where the fish is and
// how it is turned. The body turns the fish with timed yaw and pitch strokes and moves it along its
// own nose at a speed ramped towards a target, so fish swim in arcs and glide.
//
// RigidFishBody moves one transform (a MotionNode) and is the body of models with fewer than four
// spine frames; SpineFishBody moves a simulated spine instead and overrides what differs. Lengths
// inside a body are body lengths (the model's extent times its z scale); the time step is the
// scene clock's smoothed frame step.
//
// Arguments that are not finite numbers are ignored: a broken steering goal or path must not turn
// the fish's matrix into NaN.

#include "engine/math/Matrix4.h"
#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "fishmodel/AnimationSource.h"
#include "fishmodel/MotionNode.h"
#include "fishmodel/MotionPath.h"
#include "fishmodel/SpeedWindows.h"

#include <d3d9.h>

class FishAttributes;
class SceneFrame;

class RigidFishBody {
public:
    // Measures the model: the frame tree's combined matrices from the identity, then the largest
    // extent of the frame origins becomes the node's size.
    explicit RigidFishBody(const StrongHandle<SceneFrame>& root);

    // The transform from the attached path's current pose.
    virtual void PullTransform();
    // One swimming step: decide strokes and glide, move the node, read velocity and position back.
    virtual void Update();
    virtual ~RigidFishBody();
    // The pose source of the model's root frame (the node).
    virtual void GetNode(RefPtr<AnimationSource>& out);
    // The fish's world matrix (without the model offset).
    virtual void GetMatrix(Matrix4& out);
    // Places the fish; with attributes it starts at its normal speed along the new heading.
    virtual void SetMatrix(const Matrix4& m);
    // Places the fish without touching its velocity.
    virtual void SetMatrixQuiet(const Matrix4& m);
    // Velocity, steering and the body box, for looking at.
    virtual void DebugDraw(IDirect3DDevice9* device);
    // A new body of the same model (owned by the caller), at rest, not driven, without a path; the
    // caller applies SetAttributes to it.
    virtual RigidFishBody* Clone();
    // While driven the body does not move itself (a held fish).
    virtual void SetMode(bool driven);
    // The path to follow every frame; an empty reference ends the following.
    virtual void SetPath(const RefPtr<MotionPath>& path);
    // The body's own velocity, body lengths per second; the pointer stays valid.
    virtual const Vector3* GetVelocity();
    // Moves the fish by d (world units).
    virtual void AddVelocity(const Vector3& d);
    // A yaw stroke; a running one is replaced only when forced.
    virtual void StartStroke(float strength, float duration, bool force);
    // A pitch stroke (it replaces a running one) unless it would steepen a heading already past
    // the pitch limit. The third argument is not used.
    virtual void Pitch(float strength, float duration, bool force);
    // A new speed ramp towards speed over duration, unless one is still running. force is not used
    // here.
    virtual void SetGlide(float speed, float duration, bool force);
    virtual void SetScale(const Vector3& scale);
    // The per-frame entry: path, speed windows and the swimming step, unless driven.
    virtual void UpdateAnimation();
    // Integrates the desired acceleration into the velocity within the speed limit; a negative
    // speed means the species' normal speed.
    virtual void Steer(const Vector3& acceleration, float speed);
    // Rescales the velocity to speed and clears the steering.
    virtual void SetSpeed(float speed);
    virtual bool HasPath();
    // The species' values (not owned; they must outlive the body).
    virtual void SetAttributes(FishAttributes* attributes);

    // The speed-up schedule (may be empty).
    void SetSpeedWindows(const RefPtr<SpeedWindows>& windows) { m_speedWindows = windows; }
    const RefPtr<SpeedWindows>& GetSpeedWindows() const { return m_speedWindows; }
    // A matrix applied in front of the transform when the model is posed.
    void SetModelOffset(const Matrix4& offset) { m_node->SetModelOffset(offset); }

    // For looking at (tests, debug drawing).
    const Vector3& GetPosition() const { return m_position; }
    const Vector3& GetSteering() const { return m_steering; }
    MotionNode& Node() { return *m_node; }
    float GetPitchLimit() const { return m_pitchLimit; }
    FishAttributes* GetAttributes() const { return m_attributes; }
    bool IsDriven() const { return m_driven; }

protected:
    // A copy for Clone: shares what Clone shares, motion state at rest.
    RigidFishBody(const RigidFishBody& other);
    RigidFishBody& operator=(const RigidFishBody&) = delete;

    // Path, speed windows and Update: the part of UpdateAnimation the spine body shares.
    void AdvanceWindows();
    // Yaw and pitch strokes from the steering, then a glide at the steered speed.
    void Decide();
    void LimitSteering(Vector3& acceleration, float speed);
    void SmoothSteering(float dt);
    // The species' normal speed (0.2 without attributes).
    float NormalSpeed() const;
    // The material the debug lines and boxes are drawn with: the colour, lit or not.
    static void SetDebugColour(IDirect3DDevice9* device, float r, float g, float b);
    // Body length in world units.
    float BodyLength() const { return m_scale.z * m_node->size; }

    Vector3 m_position {0, 0, 0};
    Vector3 m_velocity {0, 0, 0};
    Vector3 m_steering {0, 0, 0};
    RefPtr<MotionPath> m_path;
    Vector3 m_smoothedSteering {0, 0, 0};
    bool m_driven = false;
    FishAttributes* m_attributes = nullptr;
    float m_pitchLimit = 0.6f;
    RefPtr<SpeedWindows> m_speedWindows;
    Vector3 m_scale {1, 1, 1};
    RefPtr<MotionNode> m_node;
};
