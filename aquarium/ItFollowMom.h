#pragma once
// Keeps a young fish just behind its mother; without a living mother it wanders like any fish.

#include "aquarium/ItWander.h"
#include "engine/math/WeakHandle.h"

namespace kiv {
namespace sev {

class ItFollowMom : public ItWander {
public:
    explicit ItFollowMom(FishAgent* agent) : ItWander(agent) { }

    // The mother (an empty handle: none).
    bool Begin(const WeakHandle<FishAgent>& mother);
    bool MayBeInterruptedBy(const BehaviourItem& item) const override { return false; }
    // Towards a point 0.4 of the mother's length behind her; close enough, the body keeps its course.
    void Steer(RigidFishBody& body) override;
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    const WeakHandle<FishAgent>& Mother() const { return m_mother; }

private:
    WeakHandle<FishAgent> m_mother;
};

} // namespace sev
} // namespace kiv
