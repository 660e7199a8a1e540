/*
 * Steers a young fish towards a point 0.4 of its mother's length behind her, and steers as a
 * wandering fish once the handle yields no mother.
 */
#include "aquarium/ItFollowMom.h"

#include "aquarium/FishAgent.h"
#include "fishmodel/Finite.h"
#include "fishmodel/RigidFishBody.h"

#include <algorithm>
#include <cmath>

namespace kiv {
namespace sev {

bool ItFollowMom::Begin(const WeakHandle<FishAgent>& mother)
{
    m_mother = mother;
    SteeredItem::Begin();
    return true;
}

void ItFollowMom::Steer(RigidFishBody& body)
{
    const FishAgent* mother = m_mother.Get();
    if (!mother) {
        ItWander::Steer(body);
        return;
    }
    const Vector3 target = mother->Position() - mother->Forward() * (0.4f * mother->Length());
    const Vector3 d = target - m_agent->Position();
    const float distance = d.Length();
    const float lengths = m_agent->Length() + mother->Length();
    if (!std::isfinite(distance) || !(lengths > 0))
        return;
    // h is the gap in the two fish's summed lengths. With lengths 1 and 2 and a gap of 3, h is 1,
    // the push is 10^0.3 ≈ 2 and the speed sqrt(15) ≈ 3.9 normal speeds. Below 0.5 nothing is
    // steered.
    const float h = distance / lengths;
    if (h < 0.5f)
        return;
    body.Steer(d / distance * std::pow(10 * h, 0.3f),
        m_agent->Block().fNormalSpeed * std::min(std::sqrt(15 * h), 5.0f));
}

} // namespace sev
} // namespace kiv
