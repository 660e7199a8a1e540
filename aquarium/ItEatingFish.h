#pragma once
// Sends a fish after the food pellets the user dropped: it swims mouth first towards a pellet (the
// nearest falling one, else the nearest settled one) and, at the pellet, bites it with a 0.4 s
// move; the bitten pellet is eaten and the fish fed. A fish keeps a pellet in its sights for half
// a second before it looks for a nearer one, and looks again at once when its pellet is gone. The
// item stays until the food is gone. A species that leaves pellets alone is never sent and never
// bites.

#include "aquarium/ItemTimeout.h"
#include "aquarium/SteeredItem.h"
#include "engine/math/IntervalTimer.h"
#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/WeakHandle.h"
#include "fishmodel/PathPlayer.h"

class Fish;
class FoodManager;

namespace kiv {
namespace sev {

class ItEatingFish : public SteeredItem, private ItemTimeout::Owner {
public:
    explicit ItEatingFish(FishAgent* agent);

    // foodManager: where the scene's food manager is kept. False without one, and for a species
    // that refuses pellets.
    bool Begin(FoodManager* const* foodManager);
    // Retargets every 0.5 s, and at once when the pellet is gone; ends (back in the scene object's
    // box) when no pellet is left; else avoidance and, with budget left, the approach. False.
    bool Update(RigidFishBody& body) override;
    bool MayBeInterruptedBy(const BehaviourItem& item) const override;
    // Bites the target when at it; otherwise brings the mouth towards it.
    void Steer(RigidFishBody& body) override;
    bool Decide() override { return false; }
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    // The nearest falling pellet, else the nearest settled one; nothing while the target still
    // lives.
    void Retarget();

    const WeakHandle<Fish>& Target() const { return m_target; }
    const IntervalTimer& RetargetTimer() const { return m_retargetTimer; }
    const Vector3& Approach() const { return m_approach; }
    FoodManager* Food() const { return m_foodManager; }

private:
    // Each frame of the bite aims it at the pellet; its end eats the pellet.
    void OnTimeout(bool finished) override;
    // Whether any pellet is left.
    bool FoodLeft() const;

    IntervalTimer m_retargetTimer {0, 0.5};
    WeakHandle<Fish> m_target;
    FoodManager* m_foodManager = nullptr;
    Vector3 m_approach {0, 0, 0};
    StrongHandle<ItemTimeout> m_timeout;
    RefPtr<PathPlayer> m_player;
    WeakHandle<Fish> m_bitten;
};

} // namespace sev
} // namespace kiv
