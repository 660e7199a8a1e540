/*
 * Keeps the camera's placement (rows 0 to 2 are the axes, row 3 is the position) and a perspective
 * projection. Each projection value is read back from the matrix entries, so each setter rewrites
 * only the entries it owns.
 */
#include "aquarium/SceneCamera.h"

#include <algorithm>
#include <cmath>

void SceneCamera::SetPlacement(const Matrix4& placement)
{
    placement_ = placement;
    dirty_ = true;
}

void SceneCamera::SetPosition(float x, float y, float z)
{
    placement_.SetRow(3, Vector3(x, y, z));
    dirty_ = true;
}

void SceneCamera::LookAt(const Vector3& eye, const Vector3& at, const Vector3& up)
{
    placement_.SetOrientation(at - eye, up, false);
    placement_.SetRow(3, eye);
    placement_.GetInverse(view_);
    dirty_ = true;
}

void SceneCamera::SetMatrix(const Matrix4& view)
{
    view_ = view;
    view.GetInverse(placement_);
    // Clears dirty_, since the view was supplied directly rather than derived from the placement.
    dirty_ = false;
}

void SceneCamera::SetFieldOfView(float fov)
{
    // 0.0872665 and 3.0543263 rad are 5 and 175 degrees.
    fov = std::clamp(fov, 0.0872665f, 3.0543263f);
    // The aspect is read before _22 changes, so that it is kept.
    const float aspect = projection_._22 / projection_._11;
    projection_._22 = 1.0f / std::tan(fov / 2);
    projection_._11 = projection_._22 / aspect;
}

void SceneCamera::SetAspect(float aspect)
{
    aspect = std::clamp(aspect, 0.1f, 10.0f);
    projection_._11 = projection_._22 / aspect;
}

void SceneCamera::SetNearPlane(float nearPlane)
{
    const float farPlane = GetFarPlane();
    // The far plane is read first because _33 and _43 each mix both planes. For example, near 1
    // and far 1000 give _33 = 1000 / 999 and _43 = -_33, from which GetNearPlane returns 1.
    nearPlane = std::clamp(nearPlane, 0.0001f * farPlane, 0.9999f * farPlane);
    projection_._33 = farPlane / (farPlane - nearPlane);
    projection_._43 = -nearPlane * projection_._33;
}

void SceneCamera::SetFarPlane(float farPlane)
{
    const float nearPlane = GetNearPlane();
    farPlane = std::clamp(farPlane, 1.0001f * nearPlane, 10000.0f * nearPlane);
    projection_._33 = farPlane / (farPlane - nearPlane);
    projection_._43 = -nearPlane * projection_._33;
}

float SceneCamera::GetFieldOfView() const
{
    return 2.0f * std::atan(1.0f / projection_._22);
}

float SceneCamera::GetAspect() const
{
    return projection_._22 / projection_._11;
}

float SceneCamera::GetNearPlane() const
{
    return -projection_._43 / projection_._33;
}

float SceneCamera::GetFarPlane() const
{
    // _43 / (1 - _33) = (-n f / (f - n)) / (-n / (f - n)) = f.
    return projection_._43 / (1.0f - projection_._33);
}

void SceneCamera::LookTowards(const Vector3& point)
{
    Vector3 forward = point - GetPosition();
    // A point on the camera has no direction to turn to; a zero forward row would make the
    // placement singular and the view matrix meaningless.
    if (!(forward.Length() > 1e-6f))
        return;
    forward.Normalize();
    if (!(std::fabs(forward.y) < 0.999f))
        return;
    const Vector3 worldUp(0, 1, 0);
    const float along = worldUp.Dot(forward);
    if (std::fabs(along) > 0.99999f)
        return;
    // Up is the world's up with its component along forward removed, so the three rows stay
    // perpendicular.
    Vector3 up = worldUp - forward * along;
    up.Normalize();
    placement_.SetRow(0, up.Cross(forward));
    placement_.SetRow(1, up);
    placement_.SetRow(2, forward);
    dirty_ = true;
}
