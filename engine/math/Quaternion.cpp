/*
 * Implements the quaternion length, the row-vector rotation matrix, axis-angle construction and
 * the spherical blend.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

#include <cmath>

float Quaternion::Length() const
{
    return std::sqrt(Dot(*this));
}

bool Quaternion::ToMatrix(Matrix4& out) const
{
    out = Matrix4(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, //
        2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, //
        2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, //
        0, 0, 0, 1);
    return true;
}

Quaternion& Quaternion::SetRotationAxis(float angle, const Vector3& axis)
{
    const float length = axis.Length();
    // The negated test also sends a NaN length to the identity.
    if (!(length > 1e-7f)) {
        *this = Quaternion();
        return *this;
    }
    // Dividing by length normalises the axis inside the sine: angle pi about (0, 0, 2) gives (0,
    // 0, 1) with w about 0.
    const float s = std::sin(angle * 0.5f) / length;
    *this = Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    return *this;
}

Quaternion& Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion other = b;
    float cosine = a.Dot(b);
    // q and -q are the same rotation; flipping b when the dot is negative takes the shorter arc.
    if (cosine < 0.0f) {
        other = Quaternion(-b.x, -b.y, -b.z, -b.w);
        cosine = -cosine;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Near-equal rotations have a sine near 0, so the straight-line weights are kept instead of
    // dividing by it.
    if (1.0f - cosine > 0.001f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    *this = Quaternion(
        wa * a.x + wb * other.x, wa * a.y + wb * other.y, wa * a.z + wb * other.z, wa * a.w + wb * other.w);
    return *this;
}
