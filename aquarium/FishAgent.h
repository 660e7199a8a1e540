#pragma once
// The thinking half of a fish: it knows the fish's size, species, hunger, home spot and
// surroundings, owns the behaviour controller whose top item steers the body each frame, and owns
// the two colliders through which the world tests the fish against other shapes (the body where it
// is, and the body a little ahead of it).
//
// Every fish starts wandering; the world, the roster and the school push further behaviours on top.

#include "aquarium/BehaviourController.h"
#include "aquarium/Satiety.h"
#include "aquarium/SceneObject.h"
#include "engine/collide/BoxShape.h"
#include "engine/collide/CollisionObject.h"
#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "engine/math/WeakHandle.h"
#include "fishmodel/AttributeBlock.h"

#include <memory>

class FishAttributes;
class RigidFishBody;

class FishAgent {
public:
    // fishMatrix is the owning fish's world matrix; it outlives the agent. The agent starts
    // wandering.
    explicit FishAgent(const Matrix4* fishMatrix);
    // Gives back a claimed home spot first.
    virtual ~FishAgent();
    FishAgent(const FishAgent&) = delete;
    FishAgent& operator=(const FishAgent&) = delete;

    // length = the box's depth along z; the body box's half extents from the box's largest reach
    // per axis, the long box 1.5 times as deep. An empty box, or one without depth, changes neither.
    void SetAttributes(FishAttributes* attributes, const BoundingBox& box);
    // The scene object the fish lives in (none: null); its matrix becomes the reference box.
    void SetSceneObject(SceneObject* object);
    // The box the boundary force keeps the fish in; null clears it (no boundary force then).
    void SetReferenceFrame(const Matrix4* matrix);
    // The reference box is the scene object's again (nothing without scene object).
    void RestoreSceneFrame();
    // A copy of the matrix becomes the fish's home; null: no home.
    void SetHomeMatrix(const Matrix4* matrix);
    // The mouth: length x the attribute block's mouth offset, placed by the fish's matrix.
    Vector3 MouthPoint() const;
    // Takes over the victim's home spot: false when the victim has none, this fish has one already
    // or there is no scene object.
    bool TakeHomeSpotOf(FishAgent& victim);
    // The members of the scene object (null without scene object).
    const SceneGroup* GetGroupMembers() const;
    // This agent's handle, as others keep it; empty without scene object.
    WeakHandle<FishAgent> GetOwnHandle() const;
    // The handle the owning fish keeps the agent by.
    void SetOwnHandle(const WeakHandle<FishAgent>& handle) { m_ownHandle = handle; }
    // The running behaviour.
    StrongHandle<BehaviourItem> TopItem() const { return m_controller->Top(); }
    // Pops the top item when it is of class T itself: true then, also when it is the last item
    // (which stays). False when the top item is of another class.
    template <class T>
    bool PopItemIf()
    {
        const StrongHandle<BehaviourItem> top = m_controller->Top();
        if (!top || !TypeTest<T>(*top))
            return false;
        m_controller->PopTop();
        return true;
    }
    // One frame: the speed scale and the look-ahead box from the body, the top item, the satiety.
    void Update(RigidFishBody& body);

    // Where the fish is and how it is turned: rows of the fish's matrix.
    const Matrix4& FishMatrix() const { return *m_fishMatrix; }
    Vector3 Position() const { return m_fishMatrix->Row(3); }
    Vector3 Forward() const { return m_fishMatrix->Row(2); }
    Vector3 Up() const { return m_fishMatrix->Row(1); }

    float Length() const { return m_length; }
    const Vector3& HalfExtents() const { return m_bodyShape.HalfExtents(); }
    int SpeciesKey() const { return m_speciesKey; }
    void SetSpeciesKey(int key) { m_speciesKey = key; }
    FishAttributes* Attributes() const { return m_attributes; }
    // The species values: the attribute file's, or those of a model without one.
    const AttributeBlock& Block() const;
    SceneObject* GetSceneObject() const { return m_sceneObject; }
    const Matrix4* Reference() const { return m_reference; }
    // The inverse of the reference box (inverted again when the box has changed in place); null when
    // there is none or it cannot be inverted.
    const Matrix4* ReferenceInverse() const;
    const Matrix4* Home() const { return m_home.get(); }
    Satiety& GetSatiety() const { return *m_satiety; }
    int Serial() const { return m_satiety->Serial(); }
    BehaviourController& Controller() const { return *m_controller; }
    float SpeedScale() const { return m_speedScale; }
    const Matrix4& LookAheadMatrix() const { return m_lookAheadMatrix; }
    const BoxShape& BodyShape() const { return m_bodyShape; }
    const BoxShape& LongShape() const { return *m_longShape; }
    const CollisionObject& BodyObject() const { return *m_bodyObject; }
    const CollisionObject& LookAheadObject() const { return *m_lookAheadObject; }

private:
    const Matrix4* m_fishMatrix;
    std::unique_ptr<Matrix4> m_home;
    SceneObject* m_sceneObject = nullptr;
    const Matrix4* m_reference = nullptr;
    // The reference box as it was inverted, and its inverse.
    mutable Matrix4 m_invertedReference;
    mutable Matrix4 m_referenceInverse;
    mutable bool m_referenceInvertible = false;
    BoxShape m_bodyShape {0.5f, 0.5f, 0.5f};
    std::unique_ptr<BoxShape> m_longShape;
    std::unique_ptr<Satiety> m_satiety;
    FishAttributes* m_attributes = nullptr;
    float m_length = 1.0f;
    int m_speciesKey = 0;
    std::unique_ptr<CollisionObjectWithCopy> m_lookAheadObject;
    std::unique_ptr<CollisionObjectWithCopy> m_bodyObject;
    Matrix4 m_lookAheadMatrix;
    float m_speedScale = 10.0f;
    std::unique_ptr<BehaviourController> m_controller;
    WeakHandle<FishAgent> m_ownHandle;
};
