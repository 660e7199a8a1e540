#pragma once
// Three floats. Vector3 is a D3DXVECTOR3, so it goes to Direct3D and D3DX as it is and keeps their
// operators; the named operations below are the engine's own.

#include <d3dx9math.h>

struct Matrix4;

struct Vector3 : D3DXVECTOR3 {
    Vector3() = default;
    Vector3(float x_, float y_, float z_) : D3DXVECTOR3(x_, y_, z_) { }
    Vector3(const D3DVECTOR& v) : D3DXVECTOR3(v) { }

    // out = this + other, this - other, s * this.
    Vector3& Add(Vector3& out, const Vector3& other) const;
    Vector3& Subtract(Vector3& out, const Vector3& other) const;
    Vector3& Scaled(Vector3& out, float s) const;

    // x, y, z for axis 0, 1, 2.
    float Component(int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

    float Length() const;
    float LengthSquared() const;
    float Dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    Vector3 Cross(const Vector3& other) const
    {
        return Vector3(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
    }

    // Unit length when the length is greater than 1e-6; a shorter vector has no usable direction and
    // stays as it is.
    Vector3& Normalize();
    Vector3& GetNormalized(Vector3& out) const;

    // a + (b - a) t per component.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

    // (0, 1, 0).
    static const Vector3& UnitY();
};

// v = (x, y, z, 1) * m, without dividing by w.
Vector3& TransformPointInPlace(Vector3& v, const Matrix4& m);
Vector3& TransformPoint(Vector3& out, const Vector3& v, const Matrix4& m);
// v times the upper 3x3 part of m (no translation).
Vector3& TransformDirection(Vector3& out, const Vector3& v, const Matrix4& m);
