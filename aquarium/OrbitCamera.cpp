/*
 * An orbit camera that turns, zooms and pans around a target point held radius_ ahead of the eye
 * along its forward axis. HandleMouse picks the action from the mouse buttons held. Rotation turns
 * the eye about the target with the pitch kept within kPitchLimit, and radius changes slide the
 * eye along its forward axis.
 */
#include "aquarium/OrbitCamera.h"

#include "engine/io/SceneClock.h"

#include <winuser.h>

#include <algorithm>
#include <cmath>

OrbitCamera::OrbitCamera(bool enabled) : enabled_(enabled), rotateEnabled_(enabled) { }

void OrbitCamera::LookAt(const Vector3& eye, const Vector3& at, const Vector3& up)
{
    // The radius becomes the eye-to-target distance, so later turns pivot about at.
    SceneCamera::LookAt(eye, at, up);
    radius_ = Vector3(at - eye).Length();
}

bool OrbitCamera::HandleMouse(WPARAM wParam, LPARAM lParam)
{
    const int32_t x = GET_X_LPARAM(lParam);
    const int32_t y = GET_Y_LPARAM(lParam);
    const double now = SceneClock::Instance().GetTime();
    // Moves within 0.01 s of the last accepted one are dropped without updating the last position.
    if (now - lastInputTime_ < 0.01)
        return false;
    const double gap = now - lastInputTime_;
    lastInputTime_ = now;
    const int32_t dx = x - lastX_;
    const int32_t dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    // After a pause the last position is stale; this move only starts the next drag.
    if (gap > 1.0)
        return false;

    // Only these exact button sets act; any other set, or no button, resets the input time.
    switch (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
    case MK_LBUTTON:
        if (enabled_ && rotateEnabled_)
            Rotate(dx * 0.005f, dy * 0.005f);
        return true;
    case MK_RBUTTON:
        Zoom(dy);
        return true;
    case MK_MBUTTON:
        if (panEnabled_)
            Pan(GetRadius() * dx * 0.004f, GetRadius() * dy * 0.004f);
        return true;
    case MK_LBUTTON | MK_MBUTTON:
        Zoom(dx);
        return true;
    default:
        // A zeroed time makes the next move count as coming after a pause, so it only records the
        // position.
        lastInputTime_ = 0;
        return false;
    }
}

// With radius 1000, an amount of 10 gives 1000 - 10 × 1000 × 0.005 = 950.
void OrbitCamera::Zoom(int amount)
{
    if (zoomEnabled_)
        SetRadius(radius_ - amount * radius_ * 0.005f);
}

void OrbitCamera::Rotate(float yaw, float pitch)
{
    const Vector3 forward = GetForward();
    Matrix4 rotation;
    const float horizontal = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // With the view straight up or down there is no pitch turn, only the yaw.
    if (horizontal > 1e-6f) {
        // A positive pitch turns the view down, so the elevation after the turn is current - pitch;
        // the turn stops where that would pass the limit on either side.
        const float current = std::atan2(forward.y / horizontal, 1.0f);
        const float after = std::clamp(current - pitch, -kPitchLimit, kPitchLimit);
        rotation.SetRotationAxis(GetRight(), current - after, true);
    }
    Matrix4 turn;
    turn.SetRotationAxis(Vector3(0, 1, 0), yaw, true);
    rotation *= turn;

    // The eye's offset from the target is rotated and the target added back, so the distance to
    // the target stays the same.
    const Vector3 target = GetPosition() + forward * radius_;
    Matrix4& placement = Placement();
    placement.SetRow(3, GetPosition() - target);
    placement *= rotation;
    placement.SetRow(3, GetPosition() + target);
    MarkDirty();
}

void OrbitCamera::Pan(float dx, float dy)
{
    MovePosition(GetPosition() - GetRight() * dx + GetUp() * dy);
    MarkDirty();
}

void OrbitCamera::SetRadius(float radius)
{
    // The eye moves forward by the drop in radius: going from 1000 to 800 moves it 200 forward.
    MovePosition(GetPosition() + GetForward() * (radius_ - radius));
    radius_ = radius < 0.1f ? 0.1f : radius;
    MarkDirty();
}

// Changes only the stored radius, leaving the eye where it is; values of 0.1 or less are ignored.
void OrbitCamera::SetRadiusQuiet(float radius)
{
    if (radius > 0.1f)
        radius_ = radius;
}
