/*
 * Runs a struck fish's flight. Begin records the threat. Steer dashes on a 0.5 s scripted move
 * until its timeout marks the dash done, then pushes away from the threat. The item pops itself
 * once the threat is out of reach or gone.
 */
#include "aquarium/ItEscape.h"

#include "aquarium/FishAgent.h"
#include "aquarium/ItAttack.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ScriptedMove.h"
#include "fishmodel/RigidFishBody.h"

#include <cmath>

namespace kiv {
namespace sev {

ItEscape::ItEscape(FishAgent* agent)
    : SteeredItem(agent), m_timeout(new ItemTimeout(this)), m_player(new PathPlayer)
{
}

bool ItEscape::Begin(const WeakHandle<FishAgent>& threat)
{
    m_threat = threat;
    m_dashDone = false;
    return true;
}

bool ItEscape::MayBeInterruptedBy(const BehaviourItem& item) const
{
    return TypeTest<ItFollowPath>(item);
}

void ItEscape::Steer(RigidFishBody& body)
{
    const FishAgent* threat = m_threat.Get();
    if (!threat) {
        m_agent->PopItemIf<ItEscape>();
        return;
    }
    const Vector3 away = m_agent->Position() - threat->Position();
    if (!m_dashDone)
        StartScriptedMove(*m_agent, m_player, 0.5, away, m_agent->Position() + away, m_timeout);
    body.SetPath(RefPtr<MotionPath>());
    const float distance = away.Length();
    // A zero or non-finite gap steers nothing this frame.
    if (!(distance >= 0.000001f) || !std::isfinite(distance))
        return;
    const float own = m_agent->Length(), other = threat->Length();
    // A bigger fish flees until it is past its own length, a smaller one until it is past twice
    // the attacker's. A fish of length 3 against one of 2 stops beyond 3; one of 2 against 3 stops
    // beyond 6.
    const float trigger = own > other ? own : 2 * other;
    if (distance > trigger)
        m_agent->PopItemIf<ItEscape>();
    else {
        // The push is away from the threat, scaled to a length of 2.
        AddBudgeted(m_steer, away * (2 / distance));
        body.Steer(m_steer, -1);
    }
}

bool ItEscape::Decide()
{
    return ResetUrgency(*this);
}

void ItEscape::OnTimeout(bool finished)
{
    if (!finished)
        return;
    m_agent->PopItemIf<ItFollowPath>();
    m_dashDone = true;
}

} // namespace sev
} // namespace kiv
