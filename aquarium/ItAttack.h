#pragma once
// A predator chases a smaller fish and strikes it with a 0.3 s lunge, which sends the victim
// fleeing. The chase is a burst at three times the hunter's normal speed, long enough to catch a
// fish swimming on at its own pace. The attack ends after the strike, when the victim is gone, or
// after 15 s of chasing without a strike, so that a hunter never hangs on a fish that got away.

#include "aquarium/ItemTimeout.h"
#include "aquarium/SteeredItem.h"
#include "engine/math/RefPtr.h"
#include "engine/math/StrongHandle.h"
#include "engine/math/WeakHandle.h"
#include "fishmodel/PathPlayer.h"

namespace kiv {
namespace sev {

class ItAttack : public SteeredItem, private ItemTimeout::Owner {
public:
    // How long a hunt may last before the hunter gives up, seconds.
    static constexpr double kGiveUpTime = 15.0;
    // The chase speed, in the hunter's normal speeds.
    static constexpr float kChaseSpeed = 3.0f;

    explicit ItAttack(FishAgent* agent);

    // False for a species that does not hunt (predator value below 0.00001) and for 10 / predator
    // value seconds after the last attack ended.
    bool Begin(const WeakHandle<FishAgent>& victim);
    // Ends the attack before anything else once it is over; the avoidance may not hold a hunter in
    // an attack it has finished.
    bool Update(RigidFishBody& body) override;
    bool MayBeInterruptedBy(const BehaviourItem& item) const override;
    // Chases the victim at the chase speed, mouth first; close enough, strikes.
    void Steer(RigidFishBody& body) override;
    // The urgency starts again at 2 once it has run down.
    bool Decide() override;
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    bool Done() const { return m_done; }
    const WeakHandle<FishAgent>& Victim() const { return m_victim; }
    double StartTime() const { return m_startTime; }

private:
    // The strike has ended: the path follower goes and the attack is done.
    void OnTimeout(bool finished) override;
    // Whether the attack is over: struck, victim gone, or given up.
    bool Over();
    // Pops the attack and leaves the body without path.
    void End(RigidFishBody& body);

    StrongHandle<ItemTimeout> m_timeout;
    RefPtr<PathPlayer> m_player;
    bool m_done = false;
    WeakHandle<FishAgent> m_victim;
    double m_startTime = 0;
};

// When urgency has run down to 0 or below it becomes 2. True.
bool ResetUrgency(SteeredItem& item);

} // namespace sev
} // namespace kiv
