/*
 * Builds the pick ray and the near-point test from the camera's projection, view and placement
 * matrices.
 */
#include "fishmodel/PickRay.h"

#include "engine/math/Vector4.h"
#include "engine/render/CameraView.h"

#include <cmath>

void PickRay::Unproject(float x, float y)
{
    Matrix4 inverse;
    m_origin = m_camera.GetPosition();
    // If the projection has no inverse, or the point unprojects to w = 0, the origin is already
    // updated but the direction keeps its previous value.
    if (!m_camera.GetProjection().GetInverse(inverse))
        return;
    // Depth 1 is the far plane in Direct3D's 0..1 depth range.
    Vector4 farPoint(x, y, 1.0f, 1.0f);
    farPoint.Transform(inverse);
    if (farPoint.w == 0.0f)
        return;
    const Vector3 view(farPoint.x / farPoint.w, farPoint.y / farPoint.w, farPoint.z / farPoint.w);
    Vector3 world;
    // The view-space point reaches world space through the placement matrix. The direction is in
    // world units and is not made unit length.
    TransformPoint(world, view, m_camera.GetPlacement());
    m_direction = world - m_origin;
}

bool PickRay::NearPoint(float x, float y, const Vector3& point, float height, float tolerance)
{
    Vector4 projected(point.x, point.y, point.z, 1.0f);
    projected.Transform(m_camera.GetView());
    projected.Transform(m_camera.GetProjection());
    // A point on the camera plane has no place on the screen.
    if (projected.w == 0.0f)
        return false;
    const float sx = projected.x / projected.w;
    const float sy = projected.y / projected.w;
    // NDC spans 2 across the height, so half the height converts NDC to pixels. For example, with
    // height 600, a point 0.01 right and 0.01 above the mouse is 0.02 × 300 = 6 pixels away.
    return (std::fabs(sx - x) + std::fabs(sy - y)) * height * 0.5f <= tolerance;
}
