#pragma once
// A ray from the camera through a point of the screen, and the test whether a world point lies
// under the mouse. Screen points are in normalised device coordinates (-1 .. 1, y up).

#include "engine/math/Vector3.h"

class CameraView;

class PickRay {
public:
    explicit PickRay(CameraView& camera) : m_camera(camera) { }

    // origin = the camera position; direction = from it to the far-plane point under (x, y).
    void Unproject(float x, float y);
    // Whether point, projected with the camera, lies within tolerance pixels of (x, y), counted
    // as the city-block distance on a viewport height pixels tall.
    bool NearPoint(float x, float y, const Vector3& point, float height, float tolerance);

    const Vector3& Origin() const { return m_origin; }
    const Vector3& Direction() const { return m_direction; }

private:
    CameraView& m_camera;
    Vector3 m_origin {0, 0, 0};
    Vector3 m_direction {0, 0, 1};
};
