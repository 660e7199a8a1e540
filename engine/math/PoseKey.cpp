/*
 * Converts poses to and from matrices and blends two poses; FromMatrix takes its rotation from
 * Matrix4::ToQuaternion.
 */
#include "engine/math/PoseKey.h"

#include "engine/math/Matrix4.h"

bool PoseKey::ToMatrix(Matrix4& out) const
{
    rotation.ToMatrix(out);
    const float factor[3] = {scale.x, scale.y, scale.z};
    // Scaling the rotation rows gives scale first, then rotation, for row vectors.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] *= factor[i];
    out._41 = position.x;
    out._42 = position.y;
    out._43 = position.z;
    out._44 = 1;
    return true;
}

PoseKey& PoseKey::FromMatrix(const Matrix4& m)
{
    Matrix4 unit = m;
    float length[3];
    for (int i = 0; i < 3; ++i) {
        length[i] = m.Row(i).Length();
        // A collapsed axis has no direction to recover; dividing it would turn the rotation to NaN.
        if (length[i] > 0.0f)
            unit.SetRow(i, m.Row(i) / length[i]);
    }
    unit._41 = unit._42 = unit._43 = 0;
    // A collapsed axis gives scale 0, with its row left as zero in unit.
    scale = Vector3(length[0], length[1], length[2]);
    position = m.Row(3);
    unit.ToQuaternion(rotation);
    return *this;
}

PoseKey& PoseKey::Interpolate(const PoseKey& a, const PoseKey& b, float t)
{
    // Computed into locals before any member is written, so this may be a or b.
    const Vector3 s = Vector3::Lerp(a.scale, b.scale, t);
    const Vector3 p = Vector3::Lerp(a.position, b.position, t);
    rotation.Slerp(a.rotation, b.rotation, t);
    scale = s;
    position = p;
    return *this;
}
