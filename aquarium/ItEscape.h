#pragma once
// A fish struck by a predator dashes away for 0.5 s, then keeps fleeing while the attacker stays
// close; it stops once the attacker is far enough or gone.

#include "aquarium/ItemTimeout.h"
#include "aquarium/SteeredItem.h"
#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/WeakHandle.h"
#include "fishmodel/PathPlayer.h"

namespace kiv {
namespace sev {

class ItEscape : public SteeredItem, private ItemTimeout::Owner {
public:
    explicit ItEscape(FishAgent* agent);

    // Flees threat, starting with a dash. True.
    bool Begin(const WeakHandle<FishAgent>& threat);
    bool MayBeInterruptedBy(const BehaviourItem& item) const override;
    // The dash first; then away from the threat while it is within reach.
    void Steer(RigidFishBody& body) override;
    // The urgency starts again at 2 once it has run down.
    bool Decide() override;
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    bool DashDone() const { return m_dashDone; }
    const WeakHandle<FishAgent>& Threat() const { return m_threat; }

private:
    // The dash has ended: the path follower goes.
    void OnTimeout(bool finished) override;

    StrongHandle<ItemTimeout> m_timeout;
    RefPtr<PathPlayer> m_player;
    bool m_dashDone = false;
    WeakHandle<FishAgent> m_threat;
};

} // namespace sev
} // namespace kiv
