/*
 * Runs a predator's attack. Begin checks the cool-down and records the victim. Each Update first
 * asks Over and ends the item when it is over, else steers the chase. Steer strikes when close;
 * the strike's timeout marks the attack done, and the next Over turns that into End.
 */
#include "aquarium/ItAttack.h"

#include "aquarium/FishAgent.h"
#include "aquarium/ItEscape.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ScriptedMove.h"
#include "fishmodel/Finite.h"
#include "fishmodel/RigidFishBody.h"

#include <cmath>

namespace kiv {
namespace sev {

bool ResetUrgency(SteeredItem& item)
{
    // Only an urgency at or below 0 is raised; a positive one stays as it is.
    if (item.Urgency() <= 0)
        item.SetUrgency(2);
    return true;
}

ItAttack::ItAttack(FishAgent* agent)
    : SteeredItem(agent), m_timeout(new ItemTimeout(this)), m_player(new PathPlayer)
{
}

bool ItAttack::Begin(const WeakHandle<FishAgent>& victim)
{
    const float rank = m_agent->Block().fPredator;
    const double now = SceneNow();
    // With a predator value of 2, the hunter waits 5 s after m_finishTime. The negated test also
    // turns a NaN value away.
    if (!(rank >= 0.00001f) || now - m_finishTime < 10 / rank)
        return false;
    m_startTime = now;
    m_victim = victim;
    m_done = false;
    return true;
}

bool ItAttack::MayBeInterruptedBy(const BehaviourItem& item) const
{
    return TypeTest<ItFollowPath>(item);
}

bool ItAttack::Over()
{
    if (m_done)
        return true;
    if (!m_victim.IsValid())
        return true;
    if (SceneNow() - m_startTime > kGiveUpTime) {
        m_agent->PopItemIf<ItFollowPath>();
        m_done = true;
    }
    return m_done;
}

void ItAttack::End(RigidFishBody& body)
{
    m_agent->PopItemIf<ItAttack>();
    body.SetPath(RefPtr<MotionPath>());
}

bool ItAttack::Update(RigidFishBody& body)
{
    if (Over()) {
        End(body);
        return true;
    }
    return SteeredItem::Update(body);
}

void ItAttack::Steer(RigidFishBody& body)
{
    if (Over()) {
        End(body);
        return;
    }
    const FishAgent& victim = *m_victim.Get();
    const Vector3 mouth = m_agent->MouthPoint();
    const Vector3 toVictim = victim.Position() - mouth;
    const float lengths = victim.Length() + m_agent->Length();
    // t measures the gap in the two fish's combined lengths: lengths 2 and 3 with a gap of 2 give
    // t 0.4, which is a strike.
    const float t = toVictim.Length() / lengths;
    if (!std::isfinite(t) || !IsFinite(mouth)) {
        // A non-finite t or mouth leaves only the avoidance, at speed -1.
        body.Steer(m_steer, -1);
        return;
    }
    if (t < 0.5f) {
        FishAgent& prey = *m_victim.Get();
        // The hunter takes over the prey's home when it has none of its own.
        if (prey.Home() && !m_agent->Home())
            m_agent->TakeHomeSpotOf(prey);
        StartScriptedMove(*m_agent, m_player, 0.3, toVictim, victim.Position(), m_timeout);
        // The prey flees this hunter. The attack stays until the strike's timeout marks it done.
        prey.Controller().PushItem<ItEscape>(m_agent->GetOwnHandle());
        return;
    }
    // (victim - mouth) / t is as long as the two fish together, whatever the distance.
    if (t > 0)
        AddBudgeted(m_steer, toVictim / t);
    body.Steer(m_steer, kChaseSpeed * m_agent->Block().fNormalSpeed);
}

bool ItAttack::Decide()
{
    return ResetUrgency(*this);
}

void ItAttack::OnTimeout(bool finished)
{
    // Calls while the strike runs change nothing; only its end counts.
    if (!finished)
        return;
    m_agent->PopItemIf<ItFollowPath>();
    m_done = true;
}

} // namespace sev
} // namespace kiv
