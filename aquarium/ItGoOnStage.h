#pragma once
// Brings a school member that strayed back: through the request's waypoints in order, then to
// within a radius of the target the provider gives; nothing is avoided on the way. It gives up after
// 60 s.

#include "aquarium/StageRequest.h"
#include "aquarium/SteeredItem.h"

namespace kiv {
namespace sev {

class ItGoOnStage : public SteeredItem {
public:
    explicit ItGoOnStage(FishAgent* agent) : SteeredItem(agent) { }

    // False without a request or without a target provider.
    bool Begin(const StageRequest* request);
    // No avoidance: the way alone, then Decide.
    bool Update(RigidFishBody& body) override;
    bool MayBeInterruptedBy(const BehaviourItem& item) const override { return false; }
    // The next waypoint, then the target; arriving there ends the item and tells the request.
    void Steer(RigidFishBody& body) override;
    // Ends the item after 60 s.
    bool Decide() override;
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    // Steers towards point unless the fish is within radius of it: true then, nothing steered.
    bool SteerToward(RigidFishBody& body, const Vector3& point, float radius);
    std::size_t NextWaypoint() const { return m_next; }

private:
    float m_radius = 0;
    StrongHandle<TargetProvider> m_provider;
    WeakHandle<ClockCallback> m_arrived;
    std::vector<Vector3> m_waypoints;
    std::size_t m_next = 0;
};

} // namespace sev
} // namespace kiv
