/*
 * Runs a fish's meal of scene events. Update ages the target and drops it when stale, ends the
 * item when the scene has no events, and picks the nearest event. Steer approaches the target and
 * starts a bite. The bite's timeout aims it each frame, and at its end marks the event eaten,
 * feeds the fish and pops the item. The item enters itself in its target's eaters and takes itself
 * out whenever it lets go, in Finish and on destruction as well.
 */
#include "aquarium/ItEating.h"

#include "aquarium/FishAgent.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ScriptedMove.h"
#include "fishmodel/RigidFishBody.h"
#include "fishmodel/SceneStep.h"

#include <algorithm>
#include <cmath>

namespace kiv {
namespace sev {

namespace {

Vector3 PositionOf(const TimedEvent& event)
{
    return Vector3(event.position[0], event.position[1], event.position[2]);
}

} // namespace

ItEating::ItEating(FishAgent* agent)
    : SteeredItem(agent), m_timeout(new ItemTimeout(this)), m_player(new PathPlayer)
{
}

ItEating::~ItEating()
{
    // Keeps the event's eaters from listing an item that no longer exists.
    ReleaseTarget();
}

bool ItEating::Begin(const void*)
{
    if (SceneNow() - m_finishTime < 2)
        return false;
    // A fresh meal starts with urgency and age at 0, so Decide's limit counts from here.
    m_urgency = 0;
    m_age = 0;
    return true;
}

bool ItEating::MayBeInterruptedBy(const BehaviourItem& item) const
{
    return TypeTest<ItFollowPath>(item);
}

void ItEating::ReleaseTarget()
{
    if (m_target)
        m_target->eaters.erase(this);
    m_target.reset();
}

bool ItEating::Update(RigidFishBody& body)
{
    // The timer stops at its limit. Before any target it runs 0.5 s; after a choice it runs 2 s.
    if (m_targetTimer.elapsed < m_targetTimer.limit)
        m_targetTimer.elapsed = std::min(m_targetTimer.elapsed + SceneStep(), m_targetTimer.limit);
    // A target eaten by another fish, or held for 2 s, is let go. The path and player are replaced
    // so that a bite under way does not go on.
    if ((m_target && m_target->finished) || m_targetTimer.elapsed >= m_targetTimer.limit) {
        ReleaseTarget();
        body.SetPath(RefPtr<MotionPath>());
        m_player = RefPtr<PathPlayer>(new PathPlayer);
    }
    SceneObject* scene = m_agent->GetSceneObject();
    if (!scene || scene->Events().Events().empty()) {
        m_agent->PopItemIf<ItEating>();
        return true;
    }
    if (!m_target)
        ChooseTarget();
    return SteeredItem::Update(body);
}

void ItEating::ChooseTarget()
{
    SceneObject* scene = m_agent->GetSceneObject();
    if (!scene)
        return;
    const Vector3 position = m_agent->Position();
    const std::shared_ptr<TimedEvent>* nearest = nullptr;
    float best = 0;
    for (const std::shared_ptr<TimedEvent>& event : scene->Events().Events()) {
        const float distance = Vector3(PositionOf(*event) - position).LengthSquared();
        // Squared distances order as distances do. Of equal ones the first is kept, and no events
        // leave the target empty.
        if (!nearest || distance < best) {
            nearest = &event;
            best = distance;
        }
    }
    if (!nearest)
        return;
    m_targetTimer = IntervalTimer(0, 2);
    m_target = *nearest;
    m_player = RefPtr<PathPlayer>(new PathPlayer);
    m_target->eaters.insert(this);
}

void ItEating::Steer(RigidFishBody& body)
{
    if (!m_target) {
        body.Steer(m_steer, -1);
        return;
    }
    const Vector3 event = PositionOf(*m_target);
    const Vector3 d = event - m_agent->MouthPoint();
    const float distance = d.Length();
    // The fish bites when its mouth is within half its length and d.y / distance is below 0.66.
    // That ratio is the sine of the angle above the mouth, so 0.66 is about 41°. A fish 4 long
    // bites within 2.
    if (distance < 0.5f * m_agent->Length() && distance > 0.001f && d.y / distance < 0.66f) {
        StartScriptedMove(*m_agent, m_player, 0.4, d, event, m_timeout);
        return;
    }
    // A mouth already on the event has no way left to go.
    if (distance > 0.001f && std::isfinite(distance))
        AddBudgeted(m_steer, d / distance);
    body.Steer(m_steer, -1);
}

void ItEating::AimBite()
{
    if (!m_target)
        return;
    const Vector3 event = PositionOf(*m_target);
    const Vector3 d = event - m_agent->MouthPoint();
    // Key 0.4 is the bite's end; it moves to the event's current spot.
    if (d.Length() >= 0.001f)
        m_player->Track().ReplaceKey(0.4, MoveEndPose(d, Vector3(0, 1, 0), event));
}

void ItEating::OnTimeout(bool finished)
{
    if (!finished) {
        AimBite();
        return;
    }
    m_agent->PopItemIf<ItFollowPath>();
    // Only the first fish to finish a bite on the event marks it eaten and is fed.
    if (m_target && !m_target->finished) {
        m_target->finished = true;
        m_agent->GetSatiety().Eat();
    }
    m_agent->PopItemIf<ItEating>();
}

bool ItEating::Decide()
{
    // With satiety 0.8 the fish gives up once its age passes 20; an urgency above 3 also ends the
    // meal.
    if (m_age > (1 - m_agent->GetSatiety().Level()) * 100 || m_urgency > 3) {
        m_urgency = 0;
        m_agent->PopItemIf<ItEating>();
        return true;
    }
    return false;
}

void ItEating::Finish()
{
    // The target goes before the base finish, so the event lists no finished item.
    ReleaseTarget();
    SteeredItem::Finish();
}

} // namespace sev
} // namespace kiv
