/*
 * Runs a fish's chase of the pellets the user dropped. Update keeps a weak target fresh through
 * Retarget, ends the item once the food manager is empty, and steers after avoidance. Steer either
 * starts a bite, remembering the bitten pellet, or brings the mouth towards the target along a
 * smoothed approach. The bite's timeout re-aims the move each frame. At its end it asks the food
 * manager to remove the pellet, and feeds the fish only when the pellet was still there.
 */
#include "aquarium/ItEatingFish.h"

#include "aquarium/Fish.h"
#include "aquarium/FishAgent.h"
#include "aquarium/FoodManager.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ScriptedMove.h"
#include "fishmodel/Finite.h"
#include "fishmodel/RigidFishBody.h"
#include "fishmodel/SceneStep.h"

#include <cmath>

namespace kiv {
namespace sev {

ItEatingFish::ItEatingFish(FishAgent* agent)
    : SteeredItem(agent), m_timeout(new ItemTimeout(this)), m_player(new PathPlayer)
{
}

bool ItEatingFish::Begin(FoodManager* const* foodManager)
{
    // Also false when foodManager itself, or what it points to, is null.
    if (!foodManager || !*foodManager || m_agent->Block().dwRefusesPellets != 0)
        return false;
    m_foodManager = *foodManager;
    m_approach = Vector3(0, 0, 0);
    m_urgency = 0;
    m_age = 0;
    return true;
}

bool ItEatingFish::MayBeInterruptedBy(const BehaviourItem& item) const
{
    PathOrStageTest test;
    item.Accept(test);
    return test.matched;
}

bool ItEatingFish::FoodLeft() const
{
    return m_foodManager && (!m_foodManager->Falling().empty() || !m_foodManager->Settled().empty());
}

bool ItEatingFish::Update(RigidFishBody& body)
{
    // On a retargeting frame the timer does not advance. The target is emptied first, since
    // Retarget keeps a live one.
    if (m_retargetTimer.elapsed >= m_retargetTimer.limit || !m_target.IsValid()) {
        m_target = WeakHandle<Fish>();
        Retarget();
    } else {
        m_retargetTimer.Advance(SceneStep());
    }
    if (!FoodLeft()) {
        m_agent->PopItemIf<ItEatingFish>();
        m_agent->RestoreSceneFrame();
        // The item pops itself and the fish goes back to the scene object's box before any
        // steering this frame.
        return false;
    }
    StartFrame();
    m_steer = ComputeAvoidance(body);
    // Steering is added only while avoidance has left some budget; the 0.99999 keeps rounding from
    // counting as a full budget.
    if (m_steer.Length() < kSteeringBudget * 0.99999f)
        Steer(body);
    return Decide();
}

void ItEatingFish::Retarget()
{
    if (m_target.IsValid() || !m_foodManager)
        return;
    const Vector3 position = m_agent->Position();
    auto nearest = [&position](const FoodManager::PelletList& pellets) {
        const StrongHandle<Fish>* best = nullptr;
        float bestDistance = 0;
        for (const StrongHandle<Fish>& pellet : pellets) {
            if (!pellet)
                continue;
            const float distance = Vector3(pellet->GetMatrix().Row(3) - position).Length();
            // Null handles and non-finite distances are skipped; of equal distances the first is
            // kept.
            if (std::isfinite(distance) && (!best || distance < bestDistance)) {
                best = &pellet;
                bestDistance = distance;
            }
        }
        return best;
    };
    // Pellets close by count too: a fish that has come to the food eats it.
    const StrongHandle<Fish>* pellet = nearest(m_foodManager->Falling());
    if (!pellet)
        pellet = nearest(m_foodManager->Settled());
    if (!pellet) {
        // An expired timer makes the next Update search again.
        m_retargetTimer.elapsed = m_retargetTimer.limit;
        return;
    }
    m_target = *pellet;
    m_retargetTimer = IntervalTimer(0, 0.5);
}

void ItEatingFish::Steer(RigidFishBody& body)
{
    const Fish* pellet = m_target.Get();
    if (!pellet) {
        body.Steer(m_steer, -1);
        return;
    }
    const Vector3 food = pellet->GetMatrix().Row(3);
    const Vector3 d = food - m_agent->MouthPoint();
    if (!IsFinite(d)) {
        body.Steer(m_steer, -1);
        return;
    }
    const float distance = d.Length();
    // At the pellet, in front of the mouth and not too far above it: a bite.
    if (distance < 0.5f * m_agent->Length() && distance > 0.001f && d.y / distance < 0.66f) {
        m_bitten = m_target;
        // When the move does not start, the fish goes on approaching.
        if (StartScriptedMove(*m_agent, m_player, 0.4, d, food, m_timeout))
            return;
    }
    // At a 0.02 s step, b is 0.04. The approach then moves 4 % of the way towards d each frame,
    // and its y gets another 4 % of d.y, so height counts twice.
    const float b = 2 * SceneStep();
    m_approach = m_approach * (1 - b) + d * b;
    m_approach.y += d.y * b;
    // A near-zero approach leaves the body unsteered this frame.
    if (m_approach.Length() > 0.001f) {
        AddBudgeted(m_steer, m_approach * 2);
        body.Steer(m_steer, 1.5f);
    }
}

void ItEatingFish::OnTimeout(bool finished)
{
    Fish* pellet = m_bitten.Get();
    if (!finished) {
        // The bite ends where the pellet has sunk to.
        if (pellet) {
            const Vector3 food = pellet->GetMatrix().Row(3);
            const Vector3 d = food - m_agent->MouthPoint();
            if (d.Length() >= 0.001f)
                m_player->Track().ReplaceKey(0.4, MoveEndPose(d, Vector3(0, 1, 0), food));
        }
        return;
    }
    m_agent->PopItemIf<ItFollowPath>();
    // A pellet another fish ate first feeds nobody twice.
    if (pellet && m_foodManager && m_foodManager->RemovePellet(pellet))
        m_agent->GetSatiety().Eat();
    m_bitten = WeakHandle<Fish>();
    m_target = WeakHandle<Fish>();
    // The expired timer makes the next Update look for a new pellet at once.
    m_retargetTimer.elapsed = m_retargetTimer.limit;
}

} // namespace sev
} // namespace kiv
