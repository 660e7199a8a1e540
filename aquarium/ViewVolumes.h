#pragma once
// Boxes ahead of the camera that the fish side swims in: the school's target box, the box dropped
// food falls into and the box new fish groups keep to. Each is a matrix that turns the unit box
// centred at the origin into an upright box facing the camera's heading (level, never tilted),
// kept between the water surface and the sand by its vertical span.

#include "engine/math/Matrix4.h"

class SceneCamera;

// 500 x 500 across, 600 ahead; its height follows the camera within -1000 .. -200.
Matrix4 BuildSchoolVolume(const SceneCamera& camera);
// 1200 x 800 across, 1100 ahead; the same vertical span as the school's.
Matrix4 BuildFoodVolume(const SceneCamera& camera);
// A wide box 1000 ahead from 1500 below up to at most -200, grown by extra on every side.
Matrix4 BuildEntryVolume(const SceneCamera& camera, float extra);
