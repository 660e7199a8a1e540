#pragma once
// Plays a prepared motion path on the fish's body: the strike, bite and dash moves of the other
// items. It tells the request's per-frame callback of every frame the path runs and its end
// callback once the path has finished; the owner of the end callback pops it. Nothing else may
// interrupt it.

#include "aquarium/BehaviourItem.h"
#include "aquarium/FollowPathRequest.h"

class FishAgent;

namespace kiv {
namespace sev {

class ItFollowPath : public BehaviourItem {
public:
    explicit ItFollowPath(FishAgent* agent) { }

    // Takes over the request's path and callbacks. True.
    bool Begin(const FollowPathRequest& request);
    // Hands a new path to the body, then calls the callbacks. False.
    bool Update(RigidFishBody& body) override;
    // The body stops following the path.
    void Finish() override;
    bool MayBeInterruptedBy(const BehaviourItem& item) const override { return false; }
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    const RefPtr<MotionPath>& Running() const { return m_running; }

private:
    FollowPathRequest m_request;
    RefPtr<MotionPath> m_running;
    RigidFishBody* m_body = nullptr;
};

} // namespace sev
} // namespace kiv
