#pragma once
// The one transform a rigid fish body moves: the fish's world matrix, turned by timed yaw and
// pitch strokes and carried forward along its nose at a ramped speed. As an animation source it
// poses the model's root frame "Scene_Root" (behind an optional model offset) at any time.

#include "engine/math/Matrix4.h"
#include "engine/math/RefPtr.h"
#include "engine/math/Vector3.h"
#include "fishmodel/AnimationSource.h"
#include "fishmodel/SpeedRamp.h"

class MotionNode : public AnimationSource {
public:
    MotionNode() = default;

    int32_t Count() override { return 1; }
    // 0 for "Scene_Root", -1 otherwise.
    int32_t IndexOf(const char* frameName) override;
    // Index and time are ignored: the transform (behind the model offset), with the node's scale.
    bool Sample(PoseKey& out, int32_t index, double time) override;
    // For ever (FLT_MAX).
    double Duration() override;

    // One step of dt: the strokes turn the transform, the ramp sets the speed, the transform moves
    // forward by it.
    void Advance(float dt);
    // The matrix applied in front of the transform when sampled (kept from now on).
    void SetModelOffset(const Matrix4& offset);

    // How much of a stroke's strength acts at its progress p (0..1): full in the middle, falling
    // to 0 at both ends.
    static float Envelope(float p);

    Matrix4 transform; // row 0 right, 1 up, 2 forward (nose), 3 position
    float yawStrength = 0;
    float pitchStrength = 0;
    float yawRate = 0; // radians per step about y
    float pitchRate = 0; // radians per step about the body's right axis
    double yawElapsed = 0, yawDuration = 0;
    double pitchElapsed = 0, pitchDuration = 0;
    SpeedRamp speedRamp; // body lengths per second
    RefPtr<Matrix4> preTransform;
    float size = 1.0f; // extent of the model along its longest axis
    Vector3 scale {1, 1, 1};
};
