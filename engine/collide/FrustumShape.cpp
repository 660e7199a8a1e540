#include "engine/collide/FrustumShape.h"

#include "engine/math/Matrix4.h"

#include <cmath>

FrustumShape::FrustumShape(const Matrix4* cameraWorld)
    : indices_ {0, 1, 2, 3, 4, 5, 6, 7}, shape_(corners_, sizeof(Vector3), indices_, 8),
      object_(&shape_, cameraWorld)
{
}

void FrustumShape::Update(const Matrix4& p)
{
    const float zf = p._43 / (1 - p._33); // far distance
    const float k = -(p._43 / zf) / p._33; // near / far
    // The margin keeps fish that are just entering or leaving from popping at the edges.
    const float h = zf * std::tan(std::atan2(1 / p._22, 1.0f)) * 1.1f;
    const float w = h * p._22 / p._11;
    corners_[0] = Vector3(w, h, zf);
    corners_[1] = Vector3(-w, h, zf);
    corners_[2] = Vector3(-w, -h, zf);
    corners_[3] = Vector3(w, -h, zf);
    for (int i = 0; i < 4; ++i)
        corners_[i + 4] = corners_[i] * k;
}
