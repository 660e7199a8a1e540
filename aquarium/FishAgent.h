#pragma once
// The thinking half of a fish: its size, its species, its surroundings and the behaviour that
// steers its body each frame.
//
// Placeholder: only what the fish object calls. It keeps the fish's length, half extents and
// species key, the scene object and the reference box, and answers the mouth point; its Update
// steers nothing, so a fish swims on as its body takes it. The behaviour controller, the
// satiety, the home spot and the collision objects come with the full agent, which replaces
// this file.

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

class FishAttributes;
class RigidFishBody;
class SceneObject;

class FishAgent {
public:
    // fishMatrix is the owning fish's world matrix; it outlives the agent.
    explicit FishAgent(const Matrix4* fishMatrix) : m_fishMatrix(fishMatrix) { }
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
};
