/*
 * Steers a fish through its stored waypoints in order and then to the provider's target, ending
 * the item on arrival, when no target is given, or once its age passes 60. Update rebuilds the
 * steering from zero every frame.
 */
#include "aquarium/ItGoOnStage.h"

#include "aquarium/FishAgent.h"
#include "fishmodel/Finite.h"
#include "fishmodel/RigidFishBody.h"

#include <cmath>

namespace kiv {
namespace sev {

bool ItGoOnStage::Begin(const StageRequest* request)
{
    // Called before the request is checked, so it runs even when Begin returns false.
    SteeredItem::Begin();
    if (!request || !request->provider)
        return false;
    m_provider = request->provider;
    m_radius = request->radius;
    m_waypoints = request->waypoints;
    m_arrived = request->arrived;
    m_next = 0;
    return true;
}

bool ItGoOnStage::Update(RigidFishBody& body)
{
    StartFrame();
    // SteerToward adds into m_steer through AddBudgeted, so it starts at zero each frame rather
    // than carrying the last frame's push.
    m_steer = Vector3(0, 0, 0);
    Steer(body);
    return Decide();
}

bool ItGoOnStage::SteerToward(RigidFishBody& body, const Vector3& point, float radius)
{
    const Vector3 d = point - m_agent->Position();
    const float distance = d.Length();
    // A fish on the point (or lost at no position) has arrived as far as it can.
    if (distance < radius || !(distance > 0.000001f) || !std::isfinite(distance))
        return true;
    // A push of length 2 along the way to the point, whatever the distance.
    AddBudgeted(m_steer, d * (2 / distance));
    body.Steer(m_steer, -1);
    return false;
}

void ItGoOnStage::Steer(RigidFishBody& body)
{
    if (m_next < m_waypoints.size()) {
        if (SteerToward(body, m_waypoints[m_next], 2 * m_agent->Length()))
            ++m_next;
        return;
    }
    const Matrix4* target = m_provider ? m_provider->GetTarget() : nullptr;
    // Nowhere to go: the item ends without arriving.
    if (!target) {
        m_agent->PopItemIf<ItGoOnStage>();
        return;
    }
    if (SteerToward(body, target->Row(3), m_radius)) {
        // The item is popped before the arrived callback fires.
        m_agent->PopItemIf<ItGoOnStage>();
        StrongHandle<ClockCallback> arrived;
        if (m_arrived.Lock(arrived))
            arrived->Fire(&SceneClock::Instance());
    }
}

bool ItGoOnStage::Decide()
{
    if (m_age > 60) {
        m_agent->PopItemIf<ItGoOnStage>();
        return true;
    }
    return false;
}

} // namespace sev
} // namespace kiv
