#pragma once
// The view-volume collider of a camera: the eight corners of its view volume made 10 per cent
// wider and taller than the true one, as a point cloud placed by the camera's world matrix.

#include "engine/collide/CollisionObject.h"
#include "engine/collide/PointCloudShape.h"
#include "engine/math/Vector3.h"

#include <cstdint>

class FrustumShape {
public:
    // cameraWorld is the camera's own (camera-to-world) matrix, read at every test.
    explicit FrustumShape(const Matrix4* cameraWorld);
    FrustumShape(const FrustumShape&) = delete;
    FrustumShape& operator=(const FrustumShape&) = delete;

    // Corners from a Direct3D left-handed perspective projection: 0-3 on the far plane at
    // (w, h), (-w, h), (-w, -h), (w, -h); 4-7 the same scaled onto the near plane.
    void Update(const Matrix4& projection);

    const CollisionObject& Object() const { return object_; }
    const PointCloudShape& Shape() const { return shape_; }
    const Vector3& Corner(int i) const { return corners_[i]; }

private:
    Vector3 corners_[8];
    uint16_t indices_[8];
    PointCloudShape shape_;
    CollisionObject object_;
};
