#pragma once
// A camera: a left-handed perspective projection and the camera's placement in the world. The
// placement (camera-to-world) has the right axis in row 0, up in row 1, forward in row 2 and the
// position in row 3; the view matrix is its inverse, derived only when someone reads it after a
// change.

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

class SceneCamera {
public:
    // Field of view pi/4, aspect 1, near plane 1, far plane 1000; placed at the origin looking
    // along +z.
    SceneCamera();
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

    const Matrix4& GetProjection() const { return projection_; }
    const Matrix4& GetPlacement() const { return placement_; }
    // The view matrix, recomputed first when the placement changed since the last read.
    const Matrix4& GetView();
    bool IsDirty() const { return dirty_; }

    float GetFieldOfView() const;
    float GetAspect() const;
    float GetNearPlane() const;
    float GetFarPlane() const;

    Vector3 GetPosition() const { return placement_.Row(3); }
    Vector3 GetRight() const { return placement_.Row(0); }
    Vector3 GetUp() const { return placement_.Row(1); }
    Vector3 GetForward() const { return placement_.Row(2); }

protected:
    // The position row, changed by the derived cameras; they mark the placement dirty themselves.
    void MovePosition(const Vector3& position) { placement_.SetRow(3, position); }
    Matrix4& Placement() { return placement_; }
    void MarkDirty() { dirty_ = true; }

private:
    Matrix4 projection_;
    Matrix4 placement_;
    bool dirty_ = false;
    Matrix4 view_;
};
