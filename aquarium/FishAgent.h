#pragma once
// The thinking half of a fish: its size, its species, its surroundings and the behaviour that
// steers its body each frame.
//
// Placeholder: only what the fish object calls. It keeps the fish's length, half extents and
// species key, the scene object and the reference box, and answers the mouth point; its Update
// steers nothing, so a fish swims on as its body takes it. The behaviour controller, the
// satiety, the home spot and the collision objects come with the full agent, which replaces
// this file.

#include "engine/collide/BoxShape.h"
#include "engine/collide/CollisionObject.h"
#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/Vector3.h"
#include "engine/math/WeakHandle.h"

#include <typeinfo>
#include <vector>

class FishAgent;
class FishAttributes;
class RigidFishBody;
class SceneObject;

// ---- Placeholder: the behaviour items the roster, the school and the food push and pop, the
// controller that stacks them, the request of going on stage and the home spots, with only the
// operations those callers use. Pushing stacks an item without running it; popping takes the top
// away when it is of the asked kind. The behaviour controller, its items and the home-spot
// registry come with the fish's behaviour, which replaces all of this.

class BehaviourItem {
public:
    virtual ~BehaviourItem() = default;
};

namespace kiv {
namespace sev {
class ItEatingFish final : public BehaviourItem { };
class ItFollowMom final : public BehaviourItem { };
class ItGoOnStage final : public BehaviourItem { };
class ItSpeedUp final : public BehaviourItem { };
} // namespace sev
} // namespace kiv

// Whether the item is exactly of class T.
template <class T>
bool TypeTest(const BehaviourItem& item)
{
    return typeid(item) == typeid(T);
}

// Gives the target an item steers to: row 3 of the matrix.
class TargetProvider {
public:
    explicit TargetProvider(const Matrix4* matrix) : m_matrix(matrix) { }
    virtual ~TargetProvider() = default;
    virtual const Matrix4* GetTarget() const { return m_matrix; }

private:
    const Matrix4* m_matrix;
};

// What going on stage is asked to do.
struct StageRequest {
    StrongHandle<TargetProvider> provider;
    float radius = 0.0f;
    std::vector<Vector3> waypoints;
};

class BehaviourController {
public:
    template <class T, class Argument>
    bool PushItem(Argument)
    {
        m_stack.push_back(StrongHandle<BehaviourItem>(new T));
        return true;
    }
    StrongHandle<BehaviourItem> TopItem() const
    {
        return m_stack.empty() ? StrongHandle<BehaviourItem>() : m_stack.back();
    }
    template <class T>
    bool PopItemIf()
    {
        if (m_stack.empty() || !TypeTest<T>(*m_stack.back()))
            return false;
        m_stack.pop_back();
        return true;
    }

private:
    std::vector<StrongHandle<BehaviourItem>> m_stack;
};

class HomeSpotRegistry {
public:
    bool Assign(FishAgent*) { return false; }
    void Release(FishAgent*) { }
    void Clear() { }
};

// ---- end of the placeholder

class FishAgent {
public:
    // fishMatrix is the owning fish's world matrix; it outlives the agent.
    explicit FishAgent(const Matrix4* fishMatrix)
        : m_fishMatrix(fishMatrix), m_bodyShape(0.5f, 0.5f, 0.5f), m_bodyObject(&m_bodyShape, fishMatrix)
    {
    }
    virtual ~FishAgent() = default;
    FishAgent(const FishAgent&) = delete;
    FishAgent& operator=(const FishAgent&) = delete;

    // length = the box's depth along z; the half extents from the box's largest reach per axis.
    void SetAttributes(FishAttributes* attributes, const BoundingBox& box);
    // The scene object the fish lives in (none: null); its matrix becomes the reference box.
    void SetSceneObject(SceneObject* object);
    // The box the fish is kept in; null clears it.
    void SetReferenceFrame(const Matrix4* matrix);
    // The mouth: length x the attribute block's mouth offset, placed by the fish's matrix.
    Vector3 MouthPoint() const;
    // One frame of behaviour for the body.
    void Update(RigidFishBody& body);

    // Placeholder (see above): the reference box back to the scene object's; the controller; its
    // top item; popping the top item when it is a T; the agent's own handle (empty here).
    void RestoreSceneFrame();
    BehaviourController& Controller() { return m_controller; }
    StrongHandle<BehaviourItem> TopItem() const { return m_controller.TopItem(); }
    template <class T>
    bool PopItemIf()
    {
        return m_controller.PopItemIf<T>();
    }
    WeakHandle<FishAgent> GetOwnHandle() const { return WeakHandle<FishAgent>(); }
    // Placeholder: the body's box placed by the fish's matrix, which the world tests against view
    // volumes.
    const CollisionObject& BodyObject() const { return m_bodyObject; }

    float Length() const { return m_length; }
    const Vector3& HalfExtents() const { return m_halfExtents; }
    int SpeciesKey() const { return m_speciesKey; }
    void SetSpeciesKey(int key) { m_speciesKey = key; }
    FishAttributes* Attributes() const { return m_attributes; }
    SceneObject* GetSceneObject() const { return m_sceneObject; }
    const Matrix4* Reference() const { return m_reference; }

private:
    const Matrix4* m_fishMatrix;
    SceneObject* m_sceneObject = nullptr;
    const Matrix4* m_reference = nullptr;
    FishAttributes* m_attributes = nullptr;
    float m_length = 1.0f;
    Vector3 m_halfExtents {0.5f, 0.5f, 0.5f};
    int m_speciesKey = 0;
    BehaviourController m_controller; // placeholder
    BoxShape m_bodyShape; // placeholder
    CollisionObject m_bodyObject; // placeholder
};
