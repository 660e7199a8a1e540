/*
 * Implements the steering base: each frame the boundary, neighbour and home-spot forces are added
 * in that priority into one vector capped by kSteeringBudget, earlier forces taking budget first.
 * When avoidance fills the budget the body steers at twice normal speed and urgency rises;
 * otherwise the subclass's Steer adds its goal and urgency falls. Neighbour scanning also fills
 * the prey list that StartFrame clears each frame, so prey is only current after Update.
 */
#include "aquarium/SteeredItem.h"

#include "aquarium/FishAgent.h"
#include "aquarium/NeighbourIndex.h"
#include "aquarium/SceneResources.h"
#include "engine/io/SceneClock.h"
#include "fishmodel/Finite.h"
#include "fishmodel/RigidFishBody.h"
#include "fishmodel/SceneStep.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// y0 below x0, y1 above x1, linear between.
float Remap(float x, float x0, float x1, float y0, float y1)
{
    if (x < x0)
        return y0;
    if (x > x1)
        return y1;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

Vector3 Unit(const Vector3& v)
{
    const float length = v.Length();
    return length > 0 ? v / length : Vector3(0, 0, 0);
}

bool BudgetFull(const Vector3& steer)
{
    // A force that alone fills the budget is scaled to it and lands a rounding step either side.
    return steer.Length() >= kSteeringBudget * 0.99999f;
}

} // namespace

float AddBudgeted(Vector3& acc, const Vector3& force)
{
    // remaining is negative when acc is already over budget, which the product test below then
    // rejects.
    const float remaining = kSteeringBudget - acc.Length();
    const float length = force.Length();
    // A force too large to measure has no usable direction either.
    if (!std::isfinite(length) || !(remaining * length > 0.01f))
        return kSteeringBudget - remaining;
    // Example: acc of length 1.5, force of length 2: remaining 0.5, acc gains force × 0.25, and
    // 0.5 + 1.5 = 2 is returned.
    const float take = std::min(remaining, length);
    acc += force * (take / length);
    return take + (kSteeringBudget - remaining);
}

float SandHeightAt(float x, float z)
{
    // -FLT_MAX signals no sand, which BoundaryForce checks before keeping fish off the floor.
    return g_SandGround ? g_SandGround->Height(x, z) : -FLT_MAX;
}

double SceneNow()
{
    return SceneClock::Instance().GetTime();
}

bool SteeredItem::Begin()
{
    m_steer = Vector3(0, 0, 0);
    m_urgency = 0;
    m_age = 0;
    // -1 marks an item that has not finished since Begin.
    m_finishTime = -1;
    return true;
}

void SteeredItem::Finish()
{
    m_finishTime = SceneNow();
}

HRESULT SteeredItem::DebugMaterial(IDirect3DDevice9* device)
{
    if (device) {
        const D3DMATERIAL9 black = {};
        device->SetMaterial(&black);
    }
    return 0;
}

void SteeredItem::StartFrame()
{
    m_preyList.clear();
    m_age += SceneStep();
}

bool SteeredItem::Update(RigidFishBody& body)
{
    // Clears the prey list before NeighbourForce refills it during ComputeAvoidance.
    StartFrame();
    const float dt = SceneStep();
    m_steer = ComputeAvoidance(body);
    if (BudgetFull(m_steer)) {
        body.Steer(m_steer, 2 * m_agent->Block().fNormalSpeed);
        // Tested before adding, so urgency can pass 2 by one step: dt 0.05 takes 1.9 to 2.4.
        if (m_urgency < 2)
            m_urgency += 10 * dt;
    } else {
        Steer(body);
        // Falls 1 per second and may dip just below 0 by one step.
        if (m_urgency > 0)
            m_urgency -= dt;
    }
    return Decide();
}

Vector3 SteeredItem::ComputeAvoidance(RigidFishBody& body)
{
    Vector3 acc(0, 0, 0);
    // Order is priority: the boundary force has the whole budget, later forces only what it left.
    AddBudgeted(acc, BoundaryForce());
    AddBudgeted(acc, NeighbourForce(body));
    SceneObject* scene = m_agent->GetSceneObject();
    if (scene && !scene->HomeSpots().SpeciesSpots().empty())
        AddBudgeted(acc, HomeSpotForce());
    return acc;
}

Vector3 SteeredItem::BoundaryForce() const
{
    const Matrix4* reference = m_agent->Reference();
    const Matrix4* inverse = m_agent->ReferenceInverse();
    Vector3 force(0, 0, 0);
    const Vector3 position = m_agent->Position();
    if (!reference || !inverse || !IsFinite(position))
        return force;

    Vector3 p;
    // p is the fish's position in the reference box's own coordinates, so r is its distance from
    // the box centre in box units.
    TransformPoint(p, position, *inverse);
    const float r = p.Length();
    if (r > 0.4f && std::isfinite(r)) {
        // w is 0 up to r = 0.5 and rises to 1 at r = 1: r = 0.75 gives 0.5.
        const float w = r < 0.5f ? 0.0f : std::min(2 * (r - 0.5f), 1.0f);
        // k rises from 0 at r = 0.4 to 1 at r ≥ 0.5: r = 0.45 gives Remap(0.05, …) = 2, so k =
        // 0.5.
        const float k = Remap(0.5f - r, 0, 0.099999994f, 4, 0) * 0.25f;
        // -p carried back to world axes via the box's unit axes, pointing from the fish toward the
        // centre.
        Vector3 v = -(
            Unit(reference->Row(0)) * p.x + Unit(reference->Row(1)) * p.y + Unit(reference->Row(2)) * p.z);
        // Components under 0.4 are dropped, so only axes along which the fish is well off-centre
        // push.
        if (std::fabs(v.x) < 0.4f)
            v.x = 0;
        if (std::fabs(v.y) < 0.4f)
            v.y = 0;
        if (std::fabs(v.z) < 0.4f)
            v.z = 0;
        v /= r;
        // -v·forward grows as the fish heads away from the centre, so heading out pushes harder
        // even before w does.
        const float m = std::max(w, -v.Dot(m_agent->Forward()));
        const float k2 = k * k;
        // k⁶ makes the force negligible near r = 0.4; from r = 0.5 it is 4 × m × v.
        force = v * (4 * k2 * k2 * k2 * m);
    }

    const float length = m_agent->Length();
    const float ground = SandHeightAt(position.x, position.z);
    // Beside the sand there is no floor to keep off.
    if (ground > -FLT_MAX && length > 0) {
        // Length 10 keeps 30 above the sand, length 100 keeps 200.
        const float margin = std::clamp(2 * length, 30.0f, 1000.0f);
        const float gap = position.y - (ground + margin);
        if (gap < 0.001f)
            force.y += -2 * gap / length;
    }
    return force;
}

void SteeredItem::NearbyAgents(float radius, std::vector<FishAgent*>& out) const
{
    out.clear();
    SceneObject* scene = m_agent->GetSceneObject();
    if (!scene)
        return;
    NeighbourIndex& index = scene->Neighbours();
    // The index is refreshed from the group before the query so it reflects this frame's
    // positions.
    index.Refresh(scene->Group());
    index.Query(m_agent->Position(), radius, out);
}

Vector3 SteeredItem::NeighbourForce(RigidFishBody& body)
{
    Vector3 sum(0, 0, 0);
    const Vector3 position = m_agent->Position();
    const float length = m_agent->Length();
    if (!IsFinite(position) || !(length > 0))
        return sum;
    const Vector3 forward = m_agent->Forward();
    const float dt = SceneStep();
    const float predator = m_agent->Block().fPredator;
    const bool young = m_agent->Block().bYoung != 0;

    SceneObject* scene = m_agent->GetSceneObject();
    if (!scene)
        return sum;
    // Pushed away within 2.2 of the neighbour's length; prey seen within 3 x predator value x the
    // two lengths.
    scene->Neighbours().Refresh(scene->Group());
    const float longest = scene->Neighbours().MaxLength();
    // 2.2 × the longest member reaches every fish that could push this one.
    float radius = 2.2f * longest;
    if (predator > 0)
        radius = std::max(radius, 3 * predator * (length + longest));
    // Static, so one vector is shared by every call and its contents last only until the next
    // call.
    static std::vector<FishAgent*> near;
    NearbyAgents(radius, near);
    for (FishAgent* m : near) {
        if (m == m_agent)
            continue;
        Vector3 d = position - m->Position();
        const float dist = d.Length();
        const float h = m->Length();
        if (!std::isfinite(dist) || !(h > 0))
            continue;
        // Much smaller fish are neither avoided nor hunted, near or far.
        const float b = h / length;
        // b is the neighbour's length over this fish's: under 0.2 it is ignored completely.
        if (b < 0.2f)
            continue;
        if (dist < 2.2f * h) {
            const float x = std::clamp(dist / (2.2f * h), 0.0f, 1.0f);
            // w = 4(1 − x)²: 4 at contact, 1 at half the push range, 0 at 2.2 lengths.
            const float w = (2 - 2 * x) * (2 - 2 * x);
            // Smaller fish weigh their size ratio; larger ones only b^0.2 capped at 8, so b = 32
            // gives 2.
            const float c = b <= 1 ? b : std::min(std::pow(b, 0.2f), 8.0f);
            float e = c * w * 0.5f;
            // c > 2 needs b > 32, so only young facing a same-species fish over 32 times their
            // length use the flat 0.6 weight.
            if (young && m->SpeciesKey() == m_agent->SpeciesKey() && c > 2)
                e = w * 0.6f;
            // Fish at the same spot still part, along x.
            d = dist > 0.0001f ? d * (e / dist) : Vector3(e, 0, 0);
            sum += d;
            const float overlap = dist / (length + h);
            // When bodies overlap, velocity is added across the heading, sideways, scaled by how
            // deep the overlap is.
            if (overlap < 1) {
                const Vector3 q = d - forward * d.Dot(forward);
                body.AddVelocity(q * (length * (1 - overlap) * 0.5f * dt));
            }
        }
        // Independent of the push above: a fish with a higher predator value records any neighbour
        // within 3 × predator × combined lengths as prey.
        if (3 * predator > dist / (length + h) && predator > m->Block().fPredator) {
            WeakHandle<FishAgent> prey = m->GetOwnHandle();
            if (prey.IsValid())
                m_preyList.push_back(prey);
        }
    }
    // The summed push is halved before it enters the budget.
    return sum * 0.5f;
}

Vector3 SteeredItem::HomeSpotForce() const
{
    Vector3 sum(0, 0, 0);
    SceneObject* scene = m_agent->GetSceneObject();
    const Vector3 position = m_agent->Position();
    if (!scene || !IsFinite(position))
        return sum;
    for (const auto& entry : scene->HomeSpots().SpeciesSpots()) {
        // A fish is never pushed out of its own species' spots.
        if (entry.first == m_agent->SpeciesKey())
            continue;
        Matrix4 spot = entry.second.spot;
        // Axes doubled, so after inversion e < 2 covers four times the spot's extent.
        spot.ScaleAxes(2, 2, 2);
        Matrix4 inverse;
        if (!InvertMatrix(inverse, spot, nullptr))
            continue;
        Vector3 p;
        TransformPoint(p, position, inverse);
        const float e = p.Length();
        if (e > 0.0001f && e < 2)
            sum += p * ((2 - e) / e);
    }
    return sum;
}
