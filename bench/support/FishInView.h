// Where the benchmarks put the fish they draw: at a random point of the view 150 to 750 units
// ahead of the camera, within 70% of its field across and 42% up and down, turned at random
// (the 15-bit rand, so a seed gives the same tank every run).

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

} // namespace tmbench
