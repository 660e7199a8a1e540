#pragma once
// A rotation as (x, y, z, w); a new quaternion is the identity (0, 0, 0, 1).

#include <d3dx9math.h>

struct Matrix4;
struct Vector3;

struct Quaternion : D3DXQUATERNION {
    Quaternion() : D3DXQUATERNION(0, 0, 0, 1) { }
    Quaternion(float x_, float y_, float z_, float w_) : D3DXQUATERNION(x_, y_, z_, w_) { }
    Quaternion(const D3DXQUATERNION& q) : D3DXQUATERNION(q) { }

    float Dot(const Quaternion& other) const { return x * other.x + y * other.y + z * other.z + w * other.w; }
    float Length() const;

    // The rotation matrix of this unit quaternion, translation 0. Always true.
    bool ToMatrix(Matrix4& out) const;
    // Rotation by angle (radians) about the axis, which need not be unit length; an axis no longer
    // than 1e-7 gives the identity.
    Quaternion& SetRotationAxis(float angle, const Vector3& axis);
    // this = the spherical blend of a (t = 0) and b (t = 1) the shorter way round; straight-line
    // weights when the two are almost equal; the result is not renormalised.
    Quaternion& Slerp(const Quaternion& a, const Quaternion& b, float t);
};
