/*
 * Moves a rigid body's world matrix step by step and serves it as a one-frame animation source.
 * Advance turns the transform and carries it forward. Sample returns the transform at any time,
 * behind the model offset, with the node's own scale in place of the decomposed one.
 */
#include "fishmodel/MotionNode.h"

#include "engine/math/PoseKey.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

int32_t MotionNode::IndexOf(const char* frameName)
{
    return frameName && std::strcmp(frameName, "Scene_Root") == 0 ? 0 : -1;
}

bool MotionNode::Sample(PoseKey& out, int32_t index, double time)
{
    const Matrix4 m = preTransform ? *preTransform * transform : transform;
    m.Decompose(out);
    // The scale decomposed from the matrix is replaced by the node's scale.
    out.scale = scale;
    return true;
}

double MotionNode::Duration()
{
    return FLT_MAX;
}

void MotionNode::SetModelOffset(const Matrix4& offset)
{
    // An existing offset matrix is overwritten in place rather than replaced.
    if (preTransform)
        *preTransform = offset;
    else
        preTransform = RefPtr<Matrix4>(new Matrix4(offset));
}

float MotionNode::Envelope(float p)
{
    // A p from 0.3 to 0.7 gives 1. Outside that range the value falls as a square toward 0 at the
    // ends: p 0.1 gives (0.1/0.3)², about 0.11, and p 0 gives 0.
    const float d = std::fabs(p - 0.5f) - 0.2f;
    if (!(d > 0))
        return 1.0f;
    const float e = (0.3f - d) * 3.3333333f;
    return e * e;
}

void MotionNode::Advance(float dt)
{
    // Both rates decay by 1 - dt each step, during strokes and after them: with dt 0.1, 90% of the
    // rate is kept.
    const float k = 1 - dt;
    yawRate *= k;
    if (yawElapsed < yawDuration) {
        yawElapsed = std::min(yawElapsed + dt, yawDuration);
        // While a stroke lasts, it adds dt² × strength / duration, shaped by the envelope: dt 0.1,
        // strength 2 and duration 1 add 0.02 at mid-stroke.
        yawRate += static_cast<float>(
            dt * dt * yawStrength / yawDuration * Envelope(static_cast<float>(yawElapsed / yawDuration)));
    }
    transform.RotateY(yawRate, false);

    pitchRate *= k;
    if (pitchElapsed < pitchDuration) {
        pitchElapsed = std::min(pitchElapsed + dt, pitchDuration);
        pitchRate += static_cast<float>(dt * dt * pitchStrength / pitchDuration
            * Envelope(static_cast<float>(pitchElapsed / pitchDuration)));
    }
    const float forwardY = transform._32;
    // No pitch step is taken while the nose's y component is beyond 0.9 in size and the rate has
    // the opposite sign; the rate itself is kept.
    if (!((forwardY > 0.9f && pitchRate < 0) || (forwardY < -0.9f && pitchRate > 0)))
        transform.RotateAxis(transform.Row(0), pitchRate, false);

    speedRamp.Step(dt);
    // With dt 0.1, scale.z 1, size 2 and speed 0.5, the position moves 0.1 along the nose.
    const float distance = dt * scale.z * size * speedRamp.value;
    transform.SetRow(3, transform.Row(3) + transform.Row(2) * distance);
}
