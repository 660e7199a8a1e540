#pragma once
// D3DX math: vector, matrix, quaternion and colour types with their operators, and the helper
// functions. Direct3D conventions throughout: row vectors multiplied on the left (v' = v * M),
// translation in row 3, left-handed view and projection builders, z in [0, 1].
// Every function returns its output pointer, so calls can be nested.

#include <d3dvec.h>

struct D3DXVECTOR2 {
    float x = 0;
    float y = 0;

    D3DXVECTOR2() = default;
    D3DXVECTOR2(float x_, float y_) : x(x_), y(y_) { }
    explicit D3DXVECTOR2(const float* f) : x(f[0]), y(f[1]) { }

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR2& operator+=(const D3DXVECTOR2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    D3DXVECTOR2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    D3DXVECTOR2& operator/=(float s) { return *this *= 1.0f / s; }

    D3DXVECTOR2 operator+() const { return *this; }
    D3DXVECTOR2 operator-() const { return D3DXVECTOR2(-x, -y); }
    D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x + v.x, y + v.y); }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x - v.x, y - v.y); }
    D3DXVECTOR2 operator*(float s) const { return D3DXVECTOR2(x * s, y * s); }
    D3DXVECTOR2 operator/(float s) const { return *this * (1.0f / s); }
    friend D3DXVECTOR2 operator*(float s, const D3DXVECTOR2& v) { return v * s; }

    bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }
};

struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() : D3DVECTOR {0, 0, 0} { }
    D3DXVECTOR3(float x_, float y_, float z_) : D3DVECTOR {x_, y_, z_} { }
    D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) { }
    explicit D3DXVECTOR3(const float* f) : D3DVECTOR {f[0], f[1], f[2]} { }

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR3& operator+=(const D3DVECTOR& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    D3DXVECTOR3& operator-=(const D3DVECTOR& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    D3DXVECTOR3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    D3DXVECTOR3& operator/=(float s) { return *this *= 1.0f / s; }

    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return D3DXVECTOR3(-x, -y, -z); }
    D3DXVECTOR3 operator+(const D3DVECTOR& v) const { return D3DXVECTOR3(x + v.x, y + v.y, z + v.z); }
    D3DXVECTOR3 operator-(const D3DVECTOR& v) const { return D3DXVECTOR3(x - v.x, y - v.y, z - v.z); }
    D3DXVECTOR3 operator*(float s) const { return D3DXVECTOR3(x * s, y * s, z * s); }
    D3DXVECTOR3 operator/(float s) const { return *this * (1.0f / s); }
    friend D3DXVECTOR3 operator*(float s, const D3DXVECTOR3& v) { return v * s; }

    bool operator==(const D3DVECTOR& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DVECTOR& v) const { return !(*this == v); }
};

struct D3DXVECTOR4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    D3DXVECTOR4() = default;
    D3DXVECTOR4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) { }
    D3DXVECTOR4(const D3DVECTOR& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) { }
    explicit D3DXVECTOR4(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) { }

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR4& operator+=(const D3DXVECTOR4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    D3DXVECTOR4& operator-=(const D3DXVECTOR4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    D3DXVECTOR4& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    D3DXVECTOR4& operator/=(float s) { return *this *= 1.0f / s; }

    D3DXVECTOR4 operator+() const { return *this; }
    D3DXVECTOR4 operator-() const { return D3DXVECTOR4(-x, -y, -z, -w); }
    D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const
    {
        return D3DXVECTOR4(x + v.x, y + v.y, z + v.z, w + v.w);
    }
    D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const
    {
        return D3DXVECTOR4(x - v.x, y - v.y, z - v.z, w - v.w);
    }
    D3DXVECTOR4 operator*(float s) const { return D3DXVECTOR4(x * s, y * s, z * s, w * s); }
    D3DXVECTOR4 operator/(float s) const { return *this * (1.0f / s); }
    friend D3DXVECTOR4 operator*(float s, const D3DXVECTOR4& v) { return v * s; }

    bool operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }
};

// A 4x4 matrix; element (row, column) is also m[row][column], and the sixteen floats are in row
// order, so (float*)matrix indexes them 0..15 with the translation at 12, 13, 14.
struct D3DXMATRIX : D3DMATRIX {
    D3DXMATRIX() : D3DMATRIX {} { }
    D3DXMATRIX(const D3DMATRIX& m) : D3DMATRIX(m) { }
    explicit D3DXMATRIX(const float* f)
    {
        for (int i = 0; i < 16; ++i)
            m[i >> 2][i & 3] = f[i];
    }
    D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
        float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    {
        _11 = m11, _12 = m12, _13 = m13, _14 = m14;
        _21 = m21, _22 = m22, _23 = m23, _24 = m24;
        _31 = m31, _32 = m32, _33 = m33, _34 = m34;
        _41 = m41, _42 = m42, _43 = m43, _44 = m44;
    }

    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }
    operator float*() { return &m[0][0]; }
    operator const float*() const { return &m[0][0]; }

    D3DXMATRIX& operator*=(const D3DXMATRIX& other); // this = this * other
    D3DXMATRIX& operator+=(const D3DXMATRIX& other)
    {
        for (int i = 0; i < 16; ++i)
            m[i >> 2][i & 3] += other.m[i >> 2][i & 3];
        return *this;
    }
    D3DXMATRIX& operator-=(const D3DXMATRIX& other)
    {
        for (int i = 0; i < 16; ++i)
            m[i >> 2][i & 3] -= other.m[i >> 2][i & 3];
        return *this;
    }
    D3DXMATRIX& operator*=(float s)
    {
        for (int i = 0; i < 16; ++i)
            m[i >> 2][i & 3] *= s;
        return *this;
    }
    D3DXMATRIX& operator/=(float s) { return *this *= 1.0f / s; }

    D3DXMATRIX operator+() const { return *this; }
    D3DXMATRIX operator-() const { return *this * -1.0f; }
    D3DXMATRIX operator*(const D3DXMATRIX& other) const; // this * other: this applies first
    D3DXMATRIX operator+(const D3DXMATRIX& other) const { return D3DXMATRIX(*this) += other; }
    D3DXMATRIX operator-(const D3DXMATRIX& other) const { return D3DXMATRIX(*this) -= other; }
    D3DXMATRIX operator*(float s) const { return D3DXMATRIX(*this) *= s; }
    D3DXMATRIX operator/(float s) const { return D3DXMATRIX(*this) /= s; }
    friend D3DXMATRIX operator*(float s, const D3DXMATRIX& m) { return m * s; }

    bool operator==(const D3DXMATRIX& other) const
    {
        for (int i = 0; i < 16; ++i)
            if (m[i >> 2][i & 3] != other.m[i >> 2][i & 3])
                return false;
        return true;
    }
    bool operator!=(const D3DXMATRIX& other) const { return !(*this == other); }
};
typedef D3DXMATRIX* LPD3DXMATRIX;

// (x, y, z) = axis * sin(angle / 2), w = cos(angle / 2); (0, 0, 0, 1) is no rotation.
struct D3DXQUATERNION {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    D3DXQUATERNION() = default;
    D3DXQUATERNION(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) { }
    explicit D3DXQUATERNION(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) { }

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXQUATERNION& operator+=(const D3DXQUATERNION& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    D3DXQUATERNION& operator-=(const D3DXQUATERNION& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    D3DXQUATERNION& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    D3DXQUATERNION& operator/=(float s) { return *this *= 1.0f / s; }

    D3DXQUATERNION operator+() const { return *this; }
    D3DXQUATERNION operator-() const { return D3DXQUATERNION(-x, -y, -z, -w); }
    D3DXQUATERNION operator+(const D3DXQUATERNION& q) const
    {
        return D3DXQUATERNION(x + q.x, y + q.y, z + q.z, w + q.w);
    }
    D3DXQUATERNION operator-(const D3DXQUATERNION& q) const
    {
        return D3DXQUATERNION(x - q.x, y - q.y, z - q.z, w - q.w);
    }
    D3DXQUATERNION operator*(float s) const { return D3DXQUATERNION(x * s, y * s, z * s, w * s); }
    D3DXQUATERNION operator/(float s) const { return *this * (1.0f / s); }
    friend D3DXQUATERNION operator*(float s, const D3DXQUATERNION& q) { return q * s; }

    bool operator==(const D3DXQUATERNION& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const D3DXQUATERNION& q) const { return !(*this == q); }
};

// Four float channels, 0..1 in the usual range; converts to and from a packed 0xAARRGGBB word.
struct D3DXCOLOR : D3DCOLORVALUE {
    D3DXCOLOR() : D3DCOLORVALUE {0, 0, 0, 0} { }
    D3DXCOLOR(float r_, float g_, float b_, float a_) : D3DCOLORVALUE {r_, g_, b_, a_} { }
    D3DXCOLOR(const D3DCOLORVALUE& c) : D3DCOLORVALUE(c) { }
    explicit D3DXCOLOR(const float* f) : D3DCOLORVALUE {f[0], f[1], f[2], f[3]} { }
    // Each byte of the word divided by 255.
    D3DXCOLOR(D3DCOLOR argb);

    operator float*() { return &r; }
    operator const float*() const { return &r; }
    // Channels clamped to 0..1 and rounded to bytes.
    operator D3DCOLOR() const;

    D3DXCOLOR& operator+=(const D3DCOLORVALUE& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    D3DXCOLOR& operator-=(const D3DCOLORVALUE& c)
    {
        r -= c.r;
        g -= c.g;
        b -= c.b;
        a -= c.a;
        return *this;
    }
    D3DXCOLOR& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    D3DXCOLOR& operator/=(float s) { return *this *= 1.0f / s; }

    D3DXCOLOR operator+() const { return *this; }
    D3DXCOLOR operator-() const { return D3DXCOLOR(-r, -g, -b, -a); }
    D3DXCOLOR operator+(const D3DCOLORVALUE& c) const
    {
        return D3DXCOLOR(r + c.r, g + c.g, b + c.b, a + c.a);
    }
    D3DXCOLOR operator-(const D3DCOLORVALUE& c) const
    {
        return D3DXCOLOR(r - c.r, g - c.g, b - c.b, a - c.a);
    }
    D3DXCOLOR operator*(float s) const { return D3DXCOLOR(r * s, g * s, b * s, a * s); }
    D3DXCOLOR operator/(float s) const { return *this * (1.0f / s); }
    friend D3DXCOLOR operator*(float s, const D3DXCOLOR& c) { return c * s; }

    bool operator==(const D3DCOLORVALUE& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const D3DCOLORVALUE& c) const { return !(*this == c); }
};

// Vectors.
float D3DXVec3Length(const D3DXVECTOR3* v);
float D3DXVec3LengthSq(const D3DXVECTOR3* v);
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// The unit vector along v; a zero vector (or one too short to have a direction) gives (0, 0, 0).
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// (x, y, z, 1) * m divided by the resulting w (a projected point).
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// (x, y, z, 0) * m: a direction, without translation.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);

// Matrices. Every output may be one of the inputs.
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
// out = a * b: a's transform applies first.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// The inverse of m, with its determinant in *determinant when that is given; NULL (out untouched)
// when m has no inverse.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
// The rotation of a unit quaternion, without translation.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q);
// Left-handed view matrix: the eye at the origin looking down +z with up along +y.
D3DXMATRIX* D3DXMatrixLookAtLH(
    D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
// Left-handed perspective: vertical field of view in radians, aspect = width / height; view-space
// depth zn maps to 0 and zf to 1.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf);

// Quaternions.
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc.
D3DXQUATERNION* D3DXQuaternionSlerp(
    D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t);
