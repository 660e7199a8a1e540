#pragma once
// A camera the scene moves: its placement set outright, by position, by looking at a point or from
// a view matrix, and its perspective projection set by field of view, aspect and clip planes.

#include "engine/render/CameraView.h"

class SceneCamera : public CameraView {
public:
    SceneCamera() = default;
    virtual ~SceneCamera() = default;

    virtual void SetPlacement(const Matrix4& placement);
    virtual void SetPosition(float x, float y, float z);
    // Placed at eye looking at at, up as the hint for the up axis.
    virtual void LookAt(const Vector3& eye, const Vector3& at, const Vector3& up);
    // Takes a view matrix; the placement becomes its inverse.
    virtual void SetMatrix(const Matrix4& view);

    // The projection setters keep the other three values. Each clamps its argument: the field of view
    // to 5..175 degrees, the aspect to 0.1..10, the near plane to 0.0001..0.9999 of the far plane
    // and the far plane to 1.0001..10000 times the near plane.
    void SetFieldOfView(float fov);
    void SetAspect(float aspect);
    void SetNearPlane(float nearPlane);
    void SetFarPlane(float farPlane);

    // Turns the camera, in place, to face point with the world's up as its up. A point straight
    // above or below (within about 2.6 degrees) or on the camera itself leaves it as it is.
    void LookTowards(const Vector3& point);

    float GetFieldOfView() const;
    float GetAspect() const;
    float GetNearPlane() const;
    float GetFarPlane() const;

protected:
    // The position row, changed by the derived cameras; they mark the placement dirty themselves.
    void MovePosition(const Vector3& position) { placement_.SetRow(3, position); }
    Matrix4& Placement() { return placement_; }
    void MarkDirty() { dirty_ = true; }
};
