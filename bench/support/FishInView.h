// Where the benchmarks put the fish they draw: at a random point of the view 150 to 750 units
// ahead of the camera, within 70% of its field across and 42% up and down, turned at random
// (the 15-bit rand, so a seed gives the same tank every run); or close, as the follow camera keeps
// the fish it follows.

#pragma once

#include "aquarium/Fish.h"
#include "aquarium/SceneCamera.h"

#include <cmath>
#include <crtrand.h>

namespace tmbench {

inline void PlaceInView(Fish& fish, const SceneCamera& camera)
{
    const float reach = std::tan(camera.GetFieldOfView() / 2) * 0.7f;
    const float ahead = 150.0f + 600.0f * static_cast<float>(rand()) / 32767.0f;
    const float across = (2.0f * static_cast<float>(rand()) / 32767.0f - 1.0f) * reach * ahead;
    const float up = (2.0f * static_cast<float>(rand()) / 32767.0f - 1.0f) * reach * ahead * 0.6f;
    Matrix4 place;
    place.RotateY(static_cast<float>(rand()) / 32767.0f * 6.2831855f, false);
    place.SetRow(3,
        camera.GetPosition() + camera.GetForward() * ahead + camera.GetRight() * (across * camera.GetAspect())
            + camera.GetUp() * up);
    fish.SetMatrix(place);
}

// Side on in the middle of the view, so near that its length spans 70% of the view's width.
inline void PlaceClose(Fish& fish, const SceneCamera& camera)
{
    const BoundingBox* bounds = fish.GetBounds();
    const float length = bounds ? bounds->max.z - bounds->min.z : 100.0f;
    const float ahead = length / (1.4f * std::tan(camera.GetFieldOfView() / 2) * camera.GetAspect());
    Matrix4 place;
    place.SetRow(0, -camera.GetForward());
    place.SetRow(1, camera.GetUp());
    place.SetRow(2, camera.GetRight());
    place.SetRow(3, camera.GetPosition() + camera.GetForward() * ahead);
    fish.SetMatrix(place);
}

} // namespace tmbench
