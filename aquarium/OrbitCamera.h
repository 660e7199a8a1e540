#pragma once
// A camera that mouse drags orbit, zoom and pan around a target point at a radius in front of it.

#include "aquarium/SceneCamera.h"

#include <windef.h>

#include <cstdint>

class OrbitCamera : public SceneCamera {
public:
    // enabled also lets a left drag orbit.
    explicit OrbitCamera(bool enabled);

    // Also makes the distance from eye to at the orbit radius.
    void LookAt(const Vector3& eye, const Vector3& at, const Vector3& up) override;

    // A mouse move: wParam holds the MK_ button flags, lParam the signed client x (low word) and y
    // (high word). Moves closer than 10 ms of scene time to the last one are dropped; the first move
    // after more than a second without input only records the position. True when the camera moved.
    virtual bool HandleMouse(WPARAM wParam, LPARAM lParam);
    // Moves the eye along the view so that the target stays put; the radius never goes below 0.1.
    virtual void SetRadius(float radius);

    // Orbits the target: yaw about the world's up, pitch about the camera's right axis. The view
    // never tilts more than 1.5393804 rad above or below the horizon.
    void Rotate(float yaw, float pitch);
    void Pan(float dx, float dy);
    // Takes radius without moving the camera; radii of 0.1 and below are ignored.
    void SetRadiusQuiet(float radius);

    float GetRadius() const { return radius_; }
    bool IsEnabled() const { return enabled_; }
    void SetRotateEnabled(bool on) { rotateEnabled_ = on; }
    void SetPanEnabled(bool on) { panEnabled_ = on; }
    void SetZoomEnabled(bool on) { zoomEnabled_ = on; }

    // How far the view may tilt from the horizon, radians.
    static constexpr float kPitchLimit = 1.5393804f;

private:
    void Zoom(int amount);

    bool enabled_;
    bool rotateEnabled_;
    bool panEnabled_ = true;
    bool zoomEnabled_ = true;
    float radius_ = 100.0f;
    double lastInputTime_ = 0;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
};
