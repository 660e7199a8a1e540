#pragma once
// The base of every behaviour item that steers the fish with forces. Each frame it first sums the
// avoidance forces (stay inside the reference box and above the sand, keep away from neighbours,
// keep out of other species' home spots) within the steering budget; when avoidance alone uses up
// the budget the fish only avoids, otherwise the item adds its own goal (Steer) and the body follows
// the sum. No summed steering vector is longer than the budget.
//
// Every force is a finite vector: a fish without direction, on top of its target or at a position
// that is not a number gets no force rather than a broken one.

#include "aquarium/BehaviourItem.h"
#include "engine/math/Vector3.h"
#include "engine/math/WeakHandle.h"

#include <vector>

class FishAgent;
class RigidFishBody;

// The length a summed steering vector may reach.
constexpr float kSteeringBudget = 2.0f;

// Adds as much of force to acc as the budget left allows, along force's direction; nothing when
// what is left times the force's length is 0.01 or less (or the force is not finite). Returns the
// budget used afterwards.
float AddBudgeted(Vector3& acc, const Vector3& force);

// The sand's height under (x, z), or -FLT_MAX without sand there.
float SandHeightAt(float x, float z);

// The scene time, seconds.
double SceneNow();

class SteeredItem : public BehaviourItem {
public:
    explicit SteeredItem(FishAgent* agent) : m_agent(agent) { }

    // Avoidance, then the goal when budget is left (or the avoidance alone steers, and urgency
    // grows); then Decide's answer.
    bool Update(RigidFishBody& body) override;
    // Remembers when the item last ended.
    void Finish() override;
    // An all-black material.
    HRESULT DebugMaterial(IDirect3DDevice9* device) override;

    // A fresh start: no steering, no urgency, age 0, never finished.
    virtual bool Begin();
    // Adds the item's goal to the steering and steers the body.
    virtual void Steer(RigidFishBody& body) = 0;
    // What the item decides after steering: true when it changed the stack.
    virtual bool Decide() = 0;

    // The boundary, neighbour and home-spot forces summed in that order of priority.
    Vector3 ComputeAvoidance(RigidFishBody& body);
    // Back towards the middle of the reference box when near its walls and heading out, and up when
    // close to the sand. Zero without reference box.
    Vector3 BoundaryForce() const;
    // Away from every neighbour close by, weighted by its size; overlapping bodies are also pushed
    // apart sideways. Fills the prey list on the way.
    Vector3 NeighbourForce(RigidFishBody& body);
    // Out of the home spots of other species (in the spots' own unrotated frame).
    Vector3 HomeSpotForce() const;

    FishAgent& Agent() const { return *m_agent; }
    const Vector3& Steering() const { return m_steer; }
    float Urgency() const { return m_urgency; }
    void SetUrgency(float urgency) { m_urgency = urgency; }
    float Age() const { return m_age; }
    double FinishTime() const { return m_finishTime; }
    const std::vector<WeakHandle<FishAgent>>& PreyList() const { return m_preyList; }

protected:
    // The other members of the fish's group that may lie within radius (and a little further), in
    // the order the fish were made; empty without scene object.
    void NearbyAgents(float radius, std::vector<FishAgent*>& out) const;
    // The start of a frame of the items that sum avoidance themselves: no prey yet, one frame older.
    void StartFrame();

    FishAgent* m_agent;
    Vector3 m_steer {0, 0, 0};
    float m_urgency = 0;
    float m_age = 0;
    double m_finishTime = -1;
    std::vector<WeakHandle<FishAgent>> m_preyList;
};
