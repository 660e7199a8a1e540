#pragma once
// A hungry fish swims to the nearest of its scene object's timed events, which it treats as food,
// and bites it with a 0.4 s move; the bite marks the event eaten and feeds the fish. A fish gives
// up when the meal takes too long for its hunger, and waits 2 s between meals.

#include "aquarium/ItemTimeout.h"
#include "aquarium/SceneObject.h"
#include "aquarium/SteeredItem.h"
#include "engine/math/IntervalTimer.h"
#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "fishmodel/PathPlayer.h"

#include <memory>

namespace kiv {
namespace sev {

class ItEating : public SteeredItem, private ItemTimeout::Owner {
public:
    explicit ItEating(FishAgent* agent);
    ~ItEating() override;

    // The argument is not read (callers pass null). False within 2 s of the last meal's end.
    bool Begin(const void* unused);
    // Drops an eaten or stale target, ends without events, chooses the nearest, then steers.
    bool Update(RigidFishBody& body) override;
    // Lets go of the target.
    void Finish() override;
    bool MayBeInterruptedBy(const BehaviourItem& item) const override;
    // Towards the event; close enough in front and not too far above, a bite.
    void Steer(RigidFishBody& body) override;
    // Gives up after (1 - satiety) x 100 s.
    bool Decide() override;
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    // The nearest event becomes the target for 2 s.
    void ChooseTarget();
    // The bite's end follows the event where it drifts.
    void AimBite();
    const std::shared_ptr<TimedEvent>& Target() const { return m_target; }
    const IntervalTimer& TargetTimer() const { return m_targetTimer; }
    const RefPtr<PathPlayer>& Player() const { return m_player; }

private:
    // Each frame of the bite aims it; its end marks the event eaten, feeds the fish and ends the meal.
    void OnTimeout(bool finished) override;
    void ReleaseTarget();

    StrongHandle<ItemTimeout> m_timeout;
    RefPtr<PathPlayer> m_player;
    IntervalTimer m_targetTimer {0, 0.5};
    std::shared_ptr<TimedEvent> m_target;
};

} // namespace sev
} // namespace kiv
