/*
 * Holds a fish's size, species, scene object and reference box for the fish object, and places the
 * mouth by the fish's matrix; its Update leaves the body untouched.
 */
#include "aquarium/FishAgent.h"

#include "aquarium/SceneObject.h"
#include "fishmodel/FishAttributes.h"

#include <algorithm>
#include <cmath>

void FishAgent::SetAttributes(FishAttributes* attributes, const BoundingBox& box)
{
    m_attributes = attributes;
    // A box from z -2 to 3 gives length 5 and half extent 3 along z, the larger reach from the
    // origin.
    m_length = box.max.z - box.min.z;
    m_halfExtents = Vector3(std::max(std::fabs(box.min.x), std::fabs(box.max.x)),
        std::max(std::fabs(box.min.y), std::fabs(box.max.y)),
        std::max(std::fabs(box.min.z), std::fabs(box.max.z)));
    m_bodyShape.SetHalfExtents(m_halfExtents);
}

void FishAgent::SetSceneObject(SceneObject* object)
{
    m_sceneObject = object;
    // An object without a matrix, or a null one, leaves the reference box as it was.
    if (object && object->GetMatrix())
        m_reference = object->GetMatrix();
}

void FishAgent::SetReferenceFrame(const Matrix4* matrix)
{
    m_reference = matrix;
}

Vector3 FishAgent::MouthPoint() const
{
    Vector3 offset(0.0f, 0.0f, 0.5f);
    if (m_attributes) {
        const float* m = m_attributes->block.vMouthOffset;
        offset = Vector3(m[0], m[1], m[2]);
    }
    Vector3 point;
    TransformPoint(point, offset * m_length, *m_fishMatrix);
    return point;
}

void FishAgent::Update(RigidFishBody&) { }

void FishAgent::RestoreSceneFrame()
{
    if (m_sceneObject)
        m_reference = m_sceneObject->GetMatrix();
}
