/*
 * Extends the orbit camera with remapped mouse buttons, fish following and height limits. Follow
 * drives each step. It takes the camera's placement relative to the fish after a user move and
 * optionally drifts it. It then springs the position there with a damped velocity, applies Idle's
 * height limits, advances the look transition and aims the view. HandleInput sets moved_ and
 * relativePending_, and Follow consumes them; a pending user move also restarts driftTimer_, which
 * keeps the drift off while it runs. WatchSchool moves the camera on its own, without a fish.
 */
#include "aquarium/UserCamera.h"

#include "aquarium/GroundHeight.h"
#include "aquarium/NoiseValue.h"
#include "engine/io/SceneClock.h"

#include <winuser.h>

#include <cfloat>
#include <cmath>

namespace {

float SmoothedDt()
{
    return static_cast<float>(SceneClock::Instance().GetSmoothedDt());
}

Vector3 WithLength(const Vector3& v, float length)
{
    return v * (length / v.Length());
}

} // namespace

UserCamera::UserCamera() : OrbitCamera(true), frustum_(&GetPlacement()) { }

bool UserCamera::HandleMouse(WPARAM wParam, LPARAM lParam)
{
    return HandleInput(wParam, lParam);
}

bool UserCamera::HandleInput(WPARAM wParam, LPARAM lParam)
{
    WPARAM buttons = wParam;
    // Left with right becomes right alone, and right without left is dropped.
    if ((buttons & (MK_LBUTTON | MK_RBUTTON)) == (MK_LBUTTON | MK_RBUTTON))
        buttons &= ~static_cast<WPARAM>(MK_LBUTTON);
    else if (buttons & MK_RBUTTON)
        buttons &= ~static_cast<WPARAM>(MK_RBUTTON);
    // A negative GetAsyncKeyState result means Alt is held at this moment.
    if ((buttons & MK_LBUTTON) && GetAsyncKeyState(VK_MENU) < 0)
        buttons = (buttons & ~static_cast<WPARAM>(MK_LBUTTON)) | MK_RBUTTON;
    // Right with middle reaches this point as middle alone, because right was already dropped, and
    // so ends up as right.
    if (buttons & MK_MBUTTON)
        buttons = (buttons & ~static_cast<WPARAM>(MK_MBUTTON)) | MK_RBUTTON;

    // Only moves the base class accepted mark the camera moved.
    if (!OrbitCamera::HandleMouse(buttons, lParam))
        return false;
    moved_ = true;
    relativePending_ = true;
    return true;
}

void UserCamera::SetRadius(float radius)
{
    // For example, a radius of 5 is refused without marking the camera moved.
    if (radius > GetFarPlane() || radius < 10.0f)
        return;
    moved_ = true;
    OrbitCamera::SetRadius(radius);
}

const CollisionObject& UserCamera::GetFrustum(bool update)
{
    if (update)
        frustum_.Update(GetProjection());
    return frustum_.Object();
}

void UserCamera::StartTransition(float seconds)
{
    // When Follow finds the timer expired while a transition runs, it restarts the timer through
    // Reset.
    transitionRunning_ = true;
    transitionTimer_.elapsed = transitionTimer_.limit;
    transitionTimer_.limit = seconds;
}

void UserCamera::ResetMotion()
{
    drifting_ = true;
    // Follow advances the drift timer only while it has not expired, so marking it expired keeps
    // drifting_ set.
    driftTimer_.elapsed = driftTimer_.limit;
}

void UserCamera::Follow(const Matrix4& fishMatrix, float distance, bool snap)
{
    const float dt = SmoothedDt();
    const Vector3 fishPosition = fishMatrix.Row(3);
    const float fishDistance = Vector3(fishPosition - GetPosition()).Length();
    // A fish this far away (or nowhere) is not worth chasing this step.
    if (!(fishDistance <= 100000.0f))
        return;
    SetRadiusQuiet(fishDistance);

    if (moved_) {
        // Keep where the user left the camera, relative to the fish.
        moved_ = false;
        Matrix4 fishInverse;
        fishMatrix.GetInverse(fishInverse);
        // relative_ times fishMatrix reproduces the current placement, which is how desired is
        // built below.
        relative_ = GetPlacement() * fishInverse;
        if (relativePending_) {
            driftTimer_ = IntervalTimer(0, 15);
            relativePending_ = false;
        }
    }

    Vector3 offset = relative_.Row(3);
    const float offsetLength = offset.Length();
    // A nonzero offset shorter than distance is pushed out to it; with distance 200, a 50-long
    // offset is scaled by 4.
    if (offsetLength > 0.001f && offsetLength < distance)
        relative_.SetRow(3, WithLength(offset, distance));

    if (snap) {
        drifting_ = true;
        driftTimer_.elapsed = driftTimer_.limit;
    } else if (!driftTimer_.Expired()) {
        drifting_ = false;
        driftTimer_.Advance(dt);
        if (driftTimer_.Expired())
            drifting_ = true;
    }
    if (drifting_)
        Drift(relative_, distance);

    const Matrix4 desired = relative_ * fishMatrix;

    offset = relative_.Row(3);
    // Beyond 900 the offset shrinks by a tenth. desired was built before this, so the change shows
    // from the next step.
    if (offset.Length() > 900.0f)
        relative_.SetRow(3, offset * 0.9f);

    Vector3 error = desired.Row(3) - GetPosition();
    // Following the same matrix as last step cuts the vertical correction to a tenth; a newly
    // chosen fish gets the full correction.
    if (&fishMatrix == lastFishMatrix_)
        error.y *= 0.1f;
    // With dt 0.02 the velocity takes 2% of the error and keeps 98% of itself. The cap below
    // limits it to twice the error's length, and the 0.00001 guard keeps WithLength from dividing
    // by zero.
    velocity_ = error * dt + velocity_ * (1.0f - dt);
    const float errorLength = error.Length();
    const float speed = velocity_.Length();
    if (speed > 2.0f * errorLength && speed > 0.00001f)
        velocity_ = WithLength(velocity_, 2.0f * errorLength);
    MovePosition(GetPosition() + velocity_ * dt);
    MarkDirty();

    Idle();

    // An expired timer is restarted only while a transition runs; otherwise it advances, and the
    // transition stops on the step it expires.
    if (transitionTimer_.Expired()) {
        if (transitionRunning_)
            transitionTimer_.Reset();
    } else {
        transitionTimer_.Advance(dt);
        if (transitionTimer_.Expired())
            transitionRunning_ = false;
    }

    Vector3 lookPoint;
    if (transitionRunning_) {
        // The look swings from straight ahead to the fish, slowly at first.
        offset = relative_.Row(3);
        if (offset.Length() > 3.0f * distance)
            relative_.SetRow(3, offset * (1.0f - dt));
        const float toFish = Vector3(fishPosition - GetPosition()).Length();
        // A transition of no length looks at the fish.
        const float g = transitionTimer_.limit > 0
            ? static_cast<float>(transitionTimer_.elapsed / transitionTimer_.limit)
            : 1.0f;
        // Squaring slows the start: halfway through, the fish gets a weight of 0.25.
        const float blend = g * g;
        lookPoint = fishPosition * blend + (GetPosition() + GetForward() * toFish) * (1.0f - blend);
    } else {
        // Outside a transition the camera looks midway between the fish and a point straight ahead
        // at the fish's distance.
        lookPoint = ((GetPosition() + GetForward() * fishDistance) + fishPosition) * 0.5f;
    }
    LookTowards(lookPoint);
    lastFishMatrix_ = &fishMatrix;
}

void UserCamera::Drift(Matrix4& relative, float distance)
{
    const float dt = SmoothedDt();
    // Row 2 is the placement's forward axis, so the noise moves the camera nearer to or farther
    // from the fish.
    Vector3 offset = relative.Row(3) + relative.Row(2) * (NoiseValue(24, 0.3f) * 120.0f * dt);
    const float length = offset.Length();
    // With distance 200, a length of 700 is cut to 600, and a length of 50 is raised to 200.
    if (length > 0.001f && length < distance)
        offset = WithLength(offset, distance);
    else if (length > 3.0f * distance)
        offset = WithLength(offset, 3.0f * distance);
    relative.SetRow(3, offset);

    // Turning the whole placement, position included, carries the camera around the fish.
    relative.RotateAxis(Vector3(0, 1, 0), NoiseValue(74, 0.1f) * dt * 0.6283185f, true);
    // The turn about the placement's first axis happens only while forward's y is below 0.7 in
    // size, so the tilt stops growing near vertical.
    if (std::fabs(relative.Row(2).y) < 0.7f)
        relative.RotateAxis(relative.Row(0), dt * NoiseValue(34, 0.15f) * 0.3141593f, true);
}

void UserCamera::Idle()
{
    const float dt = SmoothedDt();
    Vector3 position = GetPosition();
    // Without a ground only the ceiling applies.
    const float ground = ground_ ? ground_->Height(position.x, position.z) : -FLT_MAX;
    if (position.y > ceiling_) {
        position.y += dt * (ceiling_ - position.y);
    } else if (position.y < ground + 20.0f) {
        position.y += dt * (ground + 20.0f - position.y);
        // With ground -500, y -530 and dt 0.1, y eases to -525 and is then raised to -495.
        if (position.y < ground + 5.0f)
            position.y = ground + 5.0f;
    }
    MovePosition(position);
    MarkDirty();
}

void UserCamera::WatchSchool(float targetHeight)
{
    const float dt = SmoothedDt();
    Vector3 position = GetPosition();
    position.y += NoiseValue(7, 1.0f) * dt * 5.0f;
    // The velocity left over from Follow decays by (1 - dt) each step, so the camera coasts to a
    // stop.
    velocity_ *= 1.0f - dt;
    position += velocity_ * dt;
    // The height is corrected only when it is more than 10 away from the target.
    if (std::fabs(targetHeight - position.y) > 10.0f)
        position.y += dt * (targetHeight - position.y);
    MovePosition(position);

    Vector3 forward = GetForward();
    // The pitch shrinks by (1 - dt) each step, and the orientation is rebuilt around world up.
    if (std::fabs(forward.y) > 0.01f) {
        forward.y *= 1.0f - dt;
        Placement().SetOrientation(forward, Vector3(0, 1, 0), false);
    }
    MarkDirty();

    transitionTimer_.elapsed = transitionTimer_.limit;
    transitionTimer_.limit = 10;
}
