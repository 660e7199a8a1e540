/*
 * Implements the engine's named Vector3 operations and the row-vector transforms by Matrix4. Each
 * method that fills out builds the whole result before writing it, so out may be the vector itself
 * or one of the arguments. The transforms return out so calls can be chained.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Matrix4.h"

#include <cmath>

Vector3& Vector3::Add(Vector3& out, const Vector3& other) const
{
    out = Vector3(x + other.x, y + other.y, z + other.z);
    return out;
}

Vector3& Vector3::Subtract(Vector3& out, const Vector3& other) const
{
    out = Vector3(x - other.x, y - other.y, z - other.z);
    return out;
}

Vector3& Vector3::Scaled(Vector3& out, float s) const
{
    out = Vector3(x * s, y * s, z * s);
    return out;
}

float Vector3::LengthSquared() const
{
    return x * x + y * y + z * z;
}

float Vector3::Length() const
{
    return std::sqrt(LengthSquared());
}

Vector3& Vector3::Normalize()
{
    const float length = Length();
    // Lengths of 1e-6 or less are left alone rather than divided into huge values: (3, 4, 0) has
    // length 5 and becomes (0.6, 0.8, 0), while (0, 0, 0) comes back unchanged.
    if (length > 1e-6f) {
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
    return *this;
}

Vector3& Vector3::GetNormalized(Vector3& out) const
{
    out = *this;
    return out.Normalize();
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

const Vector3& Vector3::UnitY()
{
    static const Vector3 unitY(0, 1, 0);
    return unitY;
}

Vector3& TransformPoint(Vector3& out, const Vector3& v, const Matrix4& m)
{
    // Row-vector order: v is taken as (x, y, z, 1), so row 4 (_41.._43) adds the translation. The
    // result goes into r first because TransformPointInPlace passes the same vector as v and out,
    // and writing out early would change inputs still being read.
    const Vector3 r(v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41,
        v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42, v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43);
    out = r;
    return out;
}

Vector3& TransformPointInPlace(Vector3& v, const Matrix4& m)
{
    return TransformPoint(v, v, m);
}

Vector3& TransformDirection(Vector3& out, const Vector3& v, const Matrix4& m)
{
    const Vector3 r(v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
        v.x * m._13 + v.y * m._23 + v.z * m._33);
    out = r;
    return out;
}
