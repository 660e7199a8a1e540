/*
 * Keeps a chain of bones where bone i's parent is bone i - 1 and bone 0 is a root that is never
 * moved. ApplySprings adds a pull towards each bone's rest place under its parent. IntegrateBones
 * then uses that force and clears it, so the two are called in that order each step. ResetChain
 * puts every bone back at rest.
 */
#include "fishmodel/BoneTree.h"

#include <algorithm>
#include <cmath>

Bone& BoneTree::Append(const Bone& bone)
{
    m_bones.push_back(bone);
    return m_bones.back();
}

void BoneTree::ApplySprings()
{
    if (m_bones.size() < 2)
        return;
    for (size_t i = 1; i < m_bones.size(); ++i) {
        Bone& bone = m_bones[i];
        // Row 3 holds the translation, so the target is the rest offset carried into the parent's
        // present world frame.
        const Matrix4 target = bone.restLocal * m_bones[i - 1].world;
        bone.force += (target.Row(3) - bone.world.Row(3)) * bone.stiffness;
    }
}

void BoneTree::IntegrateBones(float dt, const Limits* limits)
{
    if (m_bones.size() < 2)
        return;
    // Damping is per second, not per step: 1e-9 raised to dt gives about 3.2e-5 for dt = 0.5, and
    // two such steps together give 1e-9, the same as one whole-second step.
    const float damping = std::pow(1e-9f, dt);
    for (size_t i = 1; i < m_bones.size(); ++i) {
        Bone& bone = m_bones[i];
        const Vector3 parentPosition = m_bones[i - 1].world.Row(3);
        // The move uses the velocity from before this step's force is added.
        Vector3 position = bone.world.Row(3) + bone.velocity * dt;
        bone.velocity += bone.force / bone.mass * dt;
        bone.force = Vector3(0, 0, 0);
        bone.velocity *= damping;

        const Matrix4 target = bone.restLocal * m_bones[i - 1].world;
        const float restLength = bone.restLocal.Row(3).Length();
        if (limits) {
            Matrix4 inverse;
            // If the target frame cannot be inverted, no clamping is done for this bone.
            if (target.GetInverse(inverse)) {
                Vector3 local;
                TransformPoint(local, position, inverse);
                const float bound[3] = {limits->x, limits->y, limits->z};
                float* axis[3] = {&local.x, &local.y, &local.z};
                for (int k = 0; k < 3; ++k) {
                    // A negative bound leaves that axis free. Otherwise the local coordinate stays
                    // within bound times the rest length on either side.
                    if (bound[k] >= 0)
                        *axis[k] = std::clamp(*axis[k], -bound[k] * restLength, bound[k] * restLength);
                }
                TransformPoint(position, local, target);
            }
        }
        bone.world.SetRow(3, position);

        const Vector3 u = position - parentPosition;
        const float length = u.Length();
        // A bone sitting on its parent has no direction, so its orientation and length are left as
        // they are.
        if (length <= 0.00001f)
            continue;
        const Vector3 direction = u / length;
        bone.world.SetOrientation(-direction, target.Row(1), false);
        // The length may change by at most a share dt per step: with rest length 2 and dt = 0.1 it
        // stays between 1.8 and 2.2.
        if (length > restLength * (1 + dt))
            bone.world.SetRow(3, parentPosition + direction * (restLength * (1 + dt)));
        else if (length < restLength * (1 - dt))
            bone.world.SetRow(3, parentPosition + direction * (restLength * (1 - dt)));
    }
}

void BoneTree::ResetChain()
{
    // Bones are reset in ascending order, so each parent's world matrix is already at rest when
    // its child uses it.
    for (size_t i = 1; i < m_bones.size(); ++i)
        m_bones[i].world = m_bones[i].restLocal * m_bones[i - 1].world;
}
