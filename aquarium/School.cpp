/*
 * Keeps a list of weak fish handles, a shared target matrix they use as reference frame, and a
 * frame holding their mean heading and position. Update recomputes that frame from the live
 * members, sends far strays back on stage toward it, then hurries or turns in members beyond a
 * reach that grows with the school's size. SetTarget, Join and Release keep every live member's
 * reference frame in step with the current target.
 */
#include "aquarium/School.h"

#include "aquarium/ItEatingFish.h"
#include "aquarium/ItGoOnStage.h"
#include "aquarium/ItSpeedUp.h"
#include "aquarium/StageRequest.h"
#include "aquarium/TargetProvider.h"
#include "aquarium/ViewVolumes.h"

#include <cmath>

School::School(int) { }

School::~School() = default;

void School::SetTarget(const Matrix4& matrix)
{
    // Each member is handed a raw pointer into this new matrix, so every live member is re-pointed
    // below.
    m_target = StrongHandle<Matrix4>(new Matrix4(matrix));
    for (const WeakHandle<Fish>& handle : m_members) {
        if (Fish* fish = handle.Get())
            fish->Agent().SetReferenceFrame(m_target.Get());
    }
}

void School::Release()
{
    for (const WeakHandle<Fish>& handle : m_members) {
        if (Fish* fish = handle.Get())
            fish->Agent().RestoreSceneFrame();
    }
    // Frames are restored before the list is cleared, otherwise members would keep pointing at the
    // target released next.
    m_members.clear();
    m_count = 0;
    m_target.Reset();
}

void School::Retarget(const SceneCamera& camera)
{
    for (const WeakHandle<Fish>& handle : m_members) {
        if (Fish* fish = handle.Get())
            fish->Agent().PopItemIf<kiv::sev::ItEatingFish>();
    }
    // Eating items are popped first, so members are not left chasing food when the box moves.
    SetTarget(BuildSchoolVolume(camera));
}

void School::Join(const WeakHandle<Fish>& fish)
{
    Fish* joining = fish.Get();
    if (!joining)
        return;
    // Duplicates are found by the fish pointer, so two handles to one fish still join only once.
    for (const WeakHandle<Fish>& handle : m_members) {
        if (handle.Get() == joining)
            return;
    }
    m_members.push_back(fish);
    // Without a target the fish keeps its current reference frame until SetTarget runs.
    if (m_target)
        joining->Agent().SetReferenceFrame(m_target.Get());
}

bool School::Update(const SceneCamera&)
{
    UpdateCentre();
    SteerStrays();
    return false;
}

void School::UpdateCentre()
{
    // The centre from the previous update, so strays are measured against where the school was
    // last frame.
    const Vector3 centre = m_frame.Row(3);
    Vector3 positions(0, 0, 0), headings(0, 0, 0);
    unsigned live = 0;
    for (auto it = m_members.begin(); it != m_members.end();) {
        Fish* fish = it->Get();
        if (!fish) {
            it = m_members.erase(it);
            continue;
        }
        const Matrix4& m = fish->GetMatrix();
        const float length = fish->Agent().Length();
        // m_count is still last update's live count, so a lone fish or a fresh pair never sends
        // anyone on stage.
        if (m_count >= 2 && Vector3(m.Row(3) - centre).Length() > 10.0f * length) {
            StageRequest request;
            // The provider points at m_frame itself, so the stage target follows the centre as it
            // is recomputed.
            request.provider = StrongHandle<TargetProvider>(new MatrixTargetProvider(&m_frame));
            request.radius = 5.0f * length;
            fish->Agent().Controller().PushItem<kiv::sev::ItGoOnStage>(&request);
        }
        // A fish just sent on stage still counts towards this frame's centre and heading.
        positions += m.Row(3);
        headings += m.Row(2);
        ++live;
        ++it;
    }
    m_count = live;
    if (live == 0)
        return;
    const float share = 1.0f / static_cast<float>(live);
    // Row 2 of each matrix is summed as the heading, so the frame faces the members' mean heading,
    // with world y as up.
    m_frame.SetOrientation(headings * share, Vector3(0.0f, 1.0f, 0.0f), true);
    m_frame.SetRow(3, positions * share);
}

void School::SteerStrays()
{
    const Vector3 centre = m_frame.Row(3);
    for (const WeakHandle<Fish>& handle : m_members) {
        Fish* fish = handle.Get();
        if (!fish)
            continue;
        const Matrix4& m = fish->GetMatrix();
        const Vector3 d = centre - m.Row(3);
        const float distance = d.Length();
        // Reach grows with the cube root of the count: 8 members of length 10 give 2 × 10 × 1.3 =
        // 26.
        const float limit = std::cbrt(static_cast<float>(m_count)) * fish->Agent().Length() * 1.3f;
        // Written negated so a NaN distance or a zero limit also skips the fish.
        if (!(distance > limit) || !(limit > 0.0f))
            continue;
        // A dot above 0.5 between the unit direction to the centre and row 2 means the fish
        // already heads inward, so speed alone brings it back.
        if (Vector3(d / distance).Dot(m.Row(2)) > 0.5f)
            fish->Agent().Controller().PushItem<kiv::sev::ItSpeedUp>(static_cast<const float*>(nullptr));
        else if (fish->Body())
            fish->Body()->Steer(d / limit, -1.0f);
    }
}
