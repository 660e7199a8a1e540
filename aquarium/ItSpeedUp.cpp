/*
 * Drives a short forward burst with an optional pitch that fades; Steer runs each frame with the
 * item's age, and Decide pops the item once that age passes 4.
 */
#include "aquarium/ItSpeedUp.h"

#include "aquarium/FishAgent.h"
#include "fishmodel/RigidFishBody.h"

#include <algorithm>
#include <cmath>

namespace kiv {
namespace sev {

bool ItSpeedUp::Begin(const float* rate)
{
    m_pitchRate = rate && std::isfinite(*rate) ? *rate : 0.0f;
    SteeredItem::Begin();
    return true;
}

void ItSpeedUp::Steer(RigidFishBody& body)
{
    const Vector3 position = m_agent->Position();
    const float ground = SandHeightAt(position.x, position.z);
    // Near the surface it stops climbing, near the sand it stops diving, for the rest of the burst.
    if ((m_pitchRate < 0 && position.y > -300) || (m_pitchRate > 0 && position.y < ground + 300))
        m_pitchRate = 0;

    // g falls with age: at age 0, f is 0.1, g ≈ 0.95 and the speed ≈ 4.3; at age 2, g ≈ 0.71 and
    // the speed ≈ 3.2; from age 4 on, g is 0 and the speed is 2.
    const float f = std::clamp(m_age * 0.25f, 0.1f, 1.0f);
    const float g = std::sqrt(1 - f);
    Matrix4 m = m_agent->FishMatrix();
    const float forwardY = m._32;
    if (m_pitchRate != 0 && !(forwardY > 0.5f && m_pitchRate < 0) && !(forwardY < -0.5f && m_pitchRate > 0))
        m.RotateAxis(m.Row(0), m_pitchRate * g, false);
    body.Steer(m.Row(2) * 2, std::max(2.0f, 4.5f * g));
}

bool ItSpeedUp::Decide()
{
    if (m_age > 4)
        return m_agent->PopItemIf<ItSpeedUp>();
    return false;
}

} // namespace sev
} // namespace kiv
