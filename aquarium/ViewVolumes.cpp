#include "aquarium/ViewVolumes.h"

#include "aquarium/SceneCamera.h"

#include <algorithm>

namespace {

struct Span {
    float centre;
    float height;
};

// The school's and the food's span: 400 high around the camera, but never above -200 nor with
// its floor below -1000.
Span LevelSpan(float cameraHeight)
{
    float top = cameraHeight + 200.0f;
    float bottom = cameraHeight - 200.0f;
    if (top > -200.0f) {
        top = -200.0f;
        if (bottom > -500.0f)
            bottom = -500.0f;
    } else if (bottom < -1000.0f) {
        bottom = -1000.0f;
        top = std::max(top, -700.0f);
    }
    return {(top + bottom) / 2.0f, top - bottom};
}

// Scale by size, turn to the camera's level heading (the camera's forward without its y; a camera
// looking straight up or down keeps the world's axes), then move ahead by distance at height y.
Matrix4 AheadOfCamera(const SceneCamera& camera, const Vector3& size, float distance, float y)
{
    Vector3 heading = camera.GetForward();
    heading.y = 0.0f;
    if (heading.Length() > 1e-6f)
        heading.Normalize();
    Matrix4 box;
    box.SetOrientation(heading, Vector3(0.0f, 1.0f, 0.0f), true);
    box.ScaleAxes(size.x, size.y, size.z);
    const Vector3 position = camera.GetPosition();
    box.SetRow(3, Vector3(position.x + distance * heading.x, y, position.z + distance * heading.z));
    return box;
}

} // namespace

Matrix4 BuildSchoolVolume(const SceneCamera& camera)
{
    const Span span = LevelSpan(camera.GetPosition().y);
    return AheadOfCamera(camera, Vector3(500.0f, span.height, 500.0f), 600.0f, span.centre);
}

Matrix4 BuildFoodVolume(const SceneCamera& camera)
{
    const Span span = LevelSpan(camera.GetPosition().y);
    return AheadOfCamera(camera, Vector3(1200.0f, span.height, 800.0f), 1100.0f, span.centre);
}

Matrix4 BuildEntryVolume(const SceneCamera& camera, float extra)
{
    const float top = std::min(camera.GetPosition().y + extra + 200.0f, -200.0f);
    const float width = 1.5f * (2.0f * extra + 2000.0f);
    return AheadOfCamera(camera, Vector3(width, top + 1500.0f, width), 1000.0f, (top - 1500.0f) / 2.0f);
}
