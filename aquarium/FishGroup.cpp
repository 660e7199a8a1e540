/*
 * Fill makes a group's fish from one package, counts them from the species' attributes and sets
 * them all at one entry point beside the camera. Each frame, Update advances the life timer,
 * points members at the group's box m_volume and takes drifting members out in the second half of
 * life. When the timer runs out, or ExpireNow is called, members move to m_leaving. While they are
 * members, fish hold a pointer to m_volume, so every path that ends membership, and the
 * destructor, restores their scene frame first.
 */
#include "aquarium/FishGroup.h"

#include "aquarium/GroupEntry.h"
#include "aquarium/ItEatingFish.h"
#include "aquarium/ItFollowMom.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SpeciesNumber.h"
#include "aquarium/UserCamera.h"
#include "aquarium/ViewVolumes.h"
#include "engine/collide/CollisionObject.h"
#include "engine/io/PackSource.h"
#include "engine/io/SceneClock.h"

#include <crtrand.h>
#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

// Uniform in [0, 1].
float Random()
{
    return static_cast<float>(rand()) / 32767.0f;
}

// Whether the user is on the way out while a group loads: Esc typed, the window's close or the
// quit request waiting. A group of large fish takes a while to set up, and nobody waits for the
// rest of it to leave.
bool LeaveRequested()
{
    // Only peeks (PM_NOREMOVE), so the quit, close or key message stays queued for the normal
    // message loop.
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)
        || PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE))
        return true;
    return PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && msg.wParam == VK_ESCAPE;
}

} // namespace

FishGroup::FishGroup(OceanWorld* world, double lifetime) : m_world(world), m_lifeTimer(0.0, lifetime) { }

FishGroup::~FishGroup()
{
    // Their fish must not keep the box that goes with the group.
    for (FishList* list : {&m_members, &m_leaving}) {
        for (const WeakHandle<Fish>& handle : *list) {
            if (Fish* fish = handle.Get())
                fish->Agent().RestoreSceneFrame();
        }
    }
}

WeakHandle<Fish> FishGroup::Fill(
    IDirect3DDevice9* device, const UserCamera& camera, const std::string& modelPath, bool forced)
{
    m_members.clear();
    m_leaving.clear();
    m_lifeTimer.elapsed = 0.0;
    m_modelPath = modelPath;
    m_speciesNumber = SpeciesNumberFromName(modelPath);

    Matrix4 V, projection;
    MakeEntryView(camera, V, projection);
    const Vector3 E = camera.GetVelocity();
    const Vector3 look = camera.GetPosition() + camera.GetForward() * (800.0f * V.Row(2).Dot(E));

    PackSource source(modelPath.c_str());
    StrongHandle<Fish> first = m_world->CreateFishes(source, device, 1, 0);
    // With no fish from the package the group stays empty, which the roster treats as no group.
    if (!first)
        return WeakHandle<Fish>();

    const AttributeBlock* block = first->Attributes() ? &first->Attributes()->block : nullptr;
    const bool young = block && block->bYoung != 0;
    int n;
    if (young) {
        // Random() * 2 + 3 lies in [3, 5] and truncates to 3 or 4 (5 only when rand() gives
        // 32767), the mother included.
        n = static_cast<int>(Random() * 2.0f + 3.0f);
    } else {
        // A missing attribute block counts as a group count of 1. Example: base 10 and r = 0.6
        // give 10 + trunc(3.0) = 13, and r = -1 gives 5.
        const int base = block ? block->iGroupCount : 1;
        const float r = Random() * 2.0f - 1.0f;
        // Computed wide: the count comes from the species' file.
        n = static_cast<int>(
            std::clamp(static_cast<double>(base) + std::trunc(static_cast<double>(base) * r * 0.5), 1.0,
                double(kMaxFish)));
    }

    const float L = first->Agent().Length();
    // The margin grows slower than the count: n = 8 gives 8^(5/12) ≈ 2.38, so margin ≈ 3.38 L.
    const float margin = L + std::pow(static_cast<float>(n), 5.0f / 12.0f) * L;
    Vector3 P;
    if (forced) {
        const int side = rand() % 2 == 1 ? kEntryLeft : kEntryRight;
        P = EntryPointOnSide(V, projection, side, 0.5f, 0.5f, margin);
    } else {
        P = EntryPointAlong(V, projection, E, L, margin);
    }
    P = ClampHeight(P, L);

    const WeakHandle<FishAgent> mother = first->Agent().GetOwnHandle();
    for (int i = 0; i < n; ++i) {
        // The first fish already exists, so it is always placed; the check runs only before making
        // further fish.
        if (i > 0 && LeaveRequested())
            break;
        StrongHandle<Fish> fish = i == 0 ? first : m_world->CreateFishes(source, device, 1, 0);
        if (!fish)
            continue;
        if (young && i > 0) {
            // Young are scaled to 0.2 to 0.4 and follow the first fish, the mother.
            fish->SetUniformScale((Random() + 1.0f) * 0.2f);
            fish->Agent().Controller().PushItem<kiv::sev::ItFollowMom>(mother);
        }
        fish->SetMatrix(MakeEntryMatrix(P, look, fish->Agent().Length()));
        m_members.push_back(WeakHandle<Fish>(fish));
    }
    return WeakHandle<Fish>(first);
}

void FishGroup::DropDeadMembers()
{
    m_members.remove_if([](const WeakHandle<Fish>& handle) { return !handle.IsValid(); });
}

void FishGroup::Update(const UserCamera& camera, const CollisionObject& frustum)
{
    // Advance returns false once the timer has run out, and the members then join the leaving fish
    // before anything else this frame.
    if (!m_lifeTimer.Advance(SceneClock::Instance().GetSmoothedDt()))
        ExpireNow();

    // A member may have left the world since (the world empties when the device goes).
    DropDeadMembers();
    if (!m_members.empty())
        m_volume = BuildEntryVolume(camera, m_members.front().Get()->Agent().Length());

    const Vector3 eye = camera.GetPosition();
    const Vector3 forward = camera.GetForward();
    const float farDistance = camera.GetFarPlane();
    // With a 30 s limit, mayGo holds from 15 s on. A non-positive limit never lets members go.
    const bool mayGo = m_lifeTimer.limit > 0.0 && m_lifeTimer.elapsed / m_lifeTimer.limit > 0.5;
    for (auto it = m_members.begin(); it != m_members.end();) {
        Fish* fish = it->Get();
        const Vector3 position = fish->GetMatrix().Row(3);
        const float reach = position.Length();
        if (reach > OceanWorld::Extent() && fish->Body())
            fish->Body()->Steer(position * (-1.0f / reach), -1.0f);
        const Vector3 d = position - eye;
        const float distance = d.Length();
        // A fish is away when it is beyond the far plane, or behind the camera and farther than
        // its length plus 600. A 50-long fish 700 behind qualifies, as 650 < 700.
        const bool away
            = distance > farDistance || (d.Dot(forward) < 0.0f && fish->Agent().Length() + 600.0f < distance);
        if (mayGo && away) {
            m_world->RemoveFish(fish);
            it = m_members.erase(it);
            continue;
        }
        fish->Agent().SetReferenceFrame(&m_volume);
        ++it;
    }

    for (auto it = m_leaving.begin(); it != m_leaving.end();) {
        Fish* fish = it->Get();
        if (!fish) {
            it = m_leaving.erase(it);
            continue;
        }
        Vector3 direction(0.0f, 0.0f, 1.0f);
        // A leaving fish stays while its body still meets the frustum, and is taken out of the
        // world the first frame it does not.
        if (!fish->Agent().BodyObject().Intersects(frustum, &direction)) {
            m_world->RemoveFish(fish);
            it = m_leaving.erase(it);
            continue;
        }
        ++it;
    }
}

void FishGroup::ExpireNow()
{
    for (const WeakHandle<Fish>& handle : m_members) {
        if (Fish* fish = handle.Get())
            fish->Agent().RestoreSceneFrame();
    }
    // splice moves every node and leaves m_members empty; each fish's scene frame is already back
    // by then.
    m_leaving.splice(m_leaving.end(), m_members);
}

void FishGroup::EndEating()
{
    for (FishList* list : {&m_members, &m_leaving}) {
        for (const WeakHandle<Fish>& handle : *list) {
            if (Fish* fish = handle.Get())
                fish->Agent().PopItemIf<kiv::sev::ItEatingFish>();
        }
    }
}

bool FishGroup::Holds(const Fish* fish) const
{
    if (!fish)
        return false;
    for (const FishList* list : {&m_members, &m_leaving}) {
        for (const WeakHandle<Fish>& handle : *list) {
            // Matching is by address, and a dead handle gives no fish, so it matches nothing.
            if (handle.Get() == fish)
                return true;
        }
    }
    return false;
}
