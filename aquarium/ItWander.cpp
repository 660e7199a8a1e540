/*
 * Computes a fish's default steering: a pull towards home, or school alignment and cohesion plus a
 * vertical drift, gathered in m_steer and handed to the body. Decide then pushes an attack or
 * eating item on top. GatherSchool reads neighbours from the scene's grid index, refreshing it
 * first, and SchoolForce turns the weighted sums into a force.
 */
#include "aquarium/ItWander.h"

#include "aquarium/FishAgent.h"
#include "aquarium/ItAttack.h"
#include "aquarium/ItEating.h"
#include "aquarium/NeighbourIndex.h"
#include "aquarium/NoiseValue.h"
#include "aquarium/PreySelector.h"
#include "fishmodel/Finite.h"
#include "fishmodel/RigidFishBody.h"

#include <algorithm>
#include <cmath>

namespace kiv {
namespace sev {

bool ItWander::MayBeInterruptedBy(const BehaviourItem& item) const
{
    // A fish with a home gives way only to an eating item; one without a home gives way to any
    // item.
    return !m_agent->Home() || TypeTest<ItEating>(item);
}

void ItWander::Steer(RigidFishBody& body)
{
    if (m_agent->Home()) {
        const Vector3 home = HomeForce();
        AddBudgeted(m_steer, home);
        SceneObject* scene = m_agent->GetSceneObject();
        // A fish at a spot it claimed for itself rests there.
        if (home.LengthSquared() < 0.001f && scene
            && !scene->HomeSpots().FindForSpecies(m_agent->SpeciesKey()))
            body.SetGlide(0.001f, 0.5f, true);
    } else {
        AddBudgeted(m_steer, SchoolForce());
        if (m_agent->Block().fBottomDweller > 0.5f)
            m_steer.y -= 0.3f;
        // The noise drift is added only while the vertical steer so far is under 0.1 either way,
        // so it never overrides a stronger climb or dive.
        if (std::fabs(m_steer.y) < 0.1f) {
            const bool strong = m_agent->SpeciesKey() == 2300;
            const float frequency = strong ? 2.237f : 0.437f, gain = strong ? 8.0f : 1.5f;
            m_steer.y += NoiseValue(m_agent->Serial() % 255, frequency) * gain;
        }
    }
    body.Steer(m_steer, -1);
}

bool ItWander::Decide()
{
    if (!m_preyList.empty()) {
        const WeakHandle<FishAgent> prey = PreySelector::Select(m_preyList, *m_agent);
        if (prey.IsValid() && m_agent->Controller().PushItem<ItAttack>(prey))
            return true;
    }
    SceneObject* scene = m_agent->GetSceneObject();
    if (m_agent->Block().dwRefusesPellets == 0 && m_agent->GetSatiety().Level() < 0.8f && scene
        && !scene->Events().Events().empty())
        return m_agent->Controller().PushItem<ItEating>(nullptr);
    return false;
}

Vector3 ItWander::HomeForce() const
{
    const Matrix4* home = m_agent->Home();
    const Vector3 position = m_agent->Position();
    if (!home || !IsFinite(position))
        return Vector3(0, 0, 0);
    Matrix4 inverse;
    // When the home matrix can't be inverted, the inside test is skipped and the fish is always
    // pulled towards the home origin.
    if (InvertMatrix(inverse, *home, nullptr)) {
        Vector3 p;
        TransformPoint(p, position, inverse);
        // Inside a box of half-width 0.7 in the home's own frame, the fish feels no pull.
        if (std::fabs(p.x) < 0.7f && std::fabs(p.y) < 0.7f && std::fabs(p.z) < 0.7f)
            return Vector3(0, 0, 0);
    }
    Vector3 d = home->Row(3) - position;
    const float distance = d.Length();
    const float length = m_agent->Length();
    // Scales the pull to clamp(distance / length, 0.5, 2): a fish 1 long and 10 away gets a pull
    // of length 2.
    if (distance > 0.00001f && length > 0)
        d *= std::clamp(distance / length, 0.5f, 2.0f) / distance;
    return d;
}

ItWander::School ItWander::GatherSchool() const
{
    School school;
    const Vector3 position = m_agent->Position();
    const Vector3 forward = m_agent->Forward();
    const float length = m_agent->Length();
    const float speedScale = m_agent->SpeedScale();
    if (!IsFinite(position) || !(length > 0) || !(speedScale > 0))
        return school;
    const bool mixed = m_agent->Block().bMixedSchooling != 0;

    // Kept across calls, so each call clears it, and its contents last only until the next call.
    static std::vector<FishAgent*> near;
    near.clear();
    if (SceneObject* scene = m_agent->GetSceneObject()) {
        NeighbourIndex& index = scene->Neighbours();
        index.Refresh(scene->Group());
        index.QuerySchool(position, length * (2 + speedScale), m_agent->SpeciesKey(), mixed, near);
    }
    Vector3 centre(0, 0, 0), heading(0, 0, 0);
    for (FishAgent* m : near) {
        if (m == m_agent
            || !(m->SpeciesKey() == m_agent->SpeciesKey() || (mixed && m->Block().bMixedSchooling != 0)))
            continue;
        const Vector3 d = m->Position() - position;
        const float f = d.Length();
        if (!(f >= 0.0001f) || !std::isfinite(f))
            continue;
        if (Vector3(d / f).Dot(forward) < -0.5f)
            continue;
        // w is 0 within two lengths and reaches 1 at 2 + speedScale lengths. With length 1 and
        // speedScale 1, a neighbour 2.5 away gets w 0.5 and a 0.45.
        float w = (f - 2 * length) / (length * speedScale);
        if (w < 0)
            w = 0;
        if (w > 1)
            continue;
        float a = (0.2f * w + 0.8f) * (1 - w);
        if (a > 1)
            a = 1;
        if (a < 0)
            continue;
        // A neighbour near the edge (a near 0) still pulls the centre with weight 0.2 but adds
        // almost nothing to the heading.
        const float pull = std::max(a, 0.2f);
        centre += m->Position() * pull;
        school.centreWeight += pull;
        heading += m->Forward() * a;
        school.headingWeight += a;
        ++school.count;
    }
    // Each sum becomes a mean by its own weight: a centre left as a bare sum of positions would
    // point the fish at some place between its neighbours and the middle of the world.
    school.centre = school.centreWeight > 0.001f ? centre / school.centreWeight : centre;
    school.heading = school.headingWeight > 0.001f ? heading / school.headingWeight : heading;
    return school;
}

Vector3 ItWander::SchoolForce() const
{
    const float power = m_agent->Block().fSchoolPower;
    if (power == 0)
        return Vector3(0, 0, 0);
    const School school = GatherSchool();
    if (school.count == 0)
        return Vector3(0, 0, 0);
    const Vector3 position = m_agent->Position();
    const Vector3 forward = m_agent->Forward();

    Vector3 force(0, 0, 0);
    Vector3 heading = school.heading;
    const float headingLength = heading.Length();
    if (headingLength > 0.0001f) {
        heading /= headingLength;
        // Alignment: the difference between the mean heading's direction and the fish's own,
        // scaled by how strongly the neighbours agree.
        force = (heading - forward) * (headingLength * m_agent->Block().fAlignment * power);
    }
    // Only a centre with weight is a place to go to.
    if (!(school.centreWeight > 0.001f))
        return force;
    Vector3 c = school.centre - position;
    const float ahead = c.Dot(forward);
    // A centre behind the fish is projected onto the plane across its heading, so cohesion never
    // turns it back.
    if (ahead < 0)
        c -= forward * ahead;
    const float distance = c.Length();
    if (distance > 0.001f) {
        const Vector3 toward = c / distance;
        // Cohesion is strongest when the centre lies across the school's heading and vanishes when
        // it lies straight along it.
        const float across = std::max(0.0f, 1 - std::fabs(toward.Dot(heading)));
        force += toward * (std::pow(across, 0.7f) * power * 0.5f);
    }
    return force;
}

} // namespace sev
} // namespace kiv
