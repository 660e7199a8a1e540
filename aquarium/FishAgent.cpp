#include "aquarium/FishAgent.h"

#include "aquarium/HomeSpotRegistry.h"
#include "aquarium/ItWander.h"
#include "fishmodel/Finite.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/RigidFishBody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

FishAgent::FishAgent(const Matrix4* fishMatrix)
    : m_fishMatrix(fishMatrix), m_longShape(std::make_unique<BoxShape>(0.5f, 0.5f, 0.5f)),
      m_satiety(std::make_unique<Satiety>()),
      m_lookAheadObject(std::make_unique<CollisionObjectWithCopy>(&m_bodyShape, &m_lookAheadMatrix)),
      m_bodyObject(std::make_unique<CollisionObjectWithCopy>(&m_bodyShape, fishMatrix)),
      m_controller(std::make_unique<BehaviourController>(this))
{
    m_controller->PushItem<kiv::sev::ItWander>();
}

FishAgent::~FishAgent()
{
    // Only a fish with a home can hold a claimed spot; without one the scene object is not asked
    // (it may be gone already).
    if (m_sceneObject && m_home)
        m_sceneObject->HomeSpots().Release(*this);
    m_longShape.reset();
    m_controller.reset();
    m_satiety.reset();
    m_lookAheadObject.reset();
    m_bodyObject.reset();
    m_home.reset();
}

void FishAgent::SetAttributes(FishAttributes* attributes, const BoundingBox& box)
{
    m_attributes = attributes;
    const float length = box.max.z - box.min.z;
    // An empty box (a fish without model) or a flat one has no length to divide by.
    if (box.IsEmpty() || !std::isfinite(length) || !(length > 0))
        return;
    m_length = length;
    const Vector3 half(std::max(std::fabs(box.min.x), std::fabs(box.max.x)),
        std::max(std::fabs(box.min.y), std::fabs(box.max.y)),
        std::max(std::fabs(box.min.z), std::fabs(box.max.z)));
    m_bodyShape.SetHalfExtents(half);
    m_longShape->SetHalfExtents(Vector3(half.x, half.y, 1.5f * half.z));
}

const AttributeBlock& FishAgent::Block() const
{
    // A fish without attribute file swims with the block's corrected defaults (the mouth half a
    // length ahead).
    static const AttributeBlock none = [] {
        AttributeBlock block;
        block.ApplyCorrections();
        return block;
    }();
    return m_attributes ? m_attributes->block : none;
}

void FishAgent::SetSceneObject(SceneObject* object)
{
    m_sceneObject = object;
    if (object && object->GetMatrix())
        SetReferenceFrame(object->GetMatrix());
}

void FishAgent::SetReferenceFrame(const Matrix4* matrix)
{
    m_reference = matrix;
    if (matrix) {
        m_invertedReference = *matrix;
        m_referenceInvertible = InvertMatrix(m_referenceInverse, *matrix, nullptr);
    }
}

const Matrix4* FishAgent::ReferenceInverse() const
{
    if (!m_reference)
        return nullptr;
    // The box may be moved in place (the ocean box is), without telling its fish.
    if (std::memcmp(m_reference->m, m_invertedReference.m, sizeof(m_invertedReference.m)) != 0) {
        m_invertedReference = *m_reference;
        m_referenceInvertible = InvertMatrix(m_referenceInverse, *m_reference, nullptr);
    }
    return m_referenceInvertible ? &m_referenceInverse : nullptr;
}

void FishAgent::RestoreSceneFrame()
{
    if (m_sceneObject)
        SetReferenceFrame(m_sceneObject->GetMatrix());
}

void FishAgent::SetHomeMatrix(const Matrix4* matrix)
{
    if (!matrix) {
        m_home.reset();
        return;
    }
    if (m_home)
        *m_home = *matrix;
    else
        m_home = std::make_unique<Matrix4>(*matrix);
}

Vector3 FishAgent::MouthPoint() const
{
    const float* m = Block().vMouthOffset;
    Vector3 point;
    TransformPoint(point, Vector3(m[0], m[1], m[2]) * m_length, *m_fishMatrix);
    return point;
}

bool FishAgent::TakeHomeSpotOf(FishAgent& victim)
{
    if (!victim.Home() || m_home || !m_sceneObject)
        return false;
    HomeSpotRegistry& spots = m_sceneObject->HomeSpots();
    spots.Release(victim);
    spots.Assign(*this);
    return true;
}

const SceneGroup* FishAgent::GetGroupMembers() const
{
    return m_sceneObject ? &m_sceneObject->Group() : nullptr;
}

WeakHandle<FishAgent> FishAgent::GetOwnHandle() const
{
    return m_sceneObject ? m_ownHandle : WeakHandle<FishAgent>();
}

void FishAgent::Update(RigidFishBody& body)
{
    const Vector3* velocity = body.GetVelocity();
    const float speed = velocity && IsFinite(*velocity) ? velocity->Length() : 0.0f;
    m_speedScale = 10.0f * std::max(1.0f, speed);

    m_lookAheadMatrix = *m_fishMatrix;
    m_lookAheadMatrix.SetRow(3, Position() + Forward() * (0.6f * m_longShape->HalfExtents().z));

    // The item may pop itself (and others) while it runs.
    const StrongHandle<BehaviourItem> top = TopItem();
    if (top)
        top->Update(body);
    m_satiety->Update();
}
