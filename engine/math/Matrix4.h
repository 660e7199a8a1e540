#pragma once
// A 4x4 matrix in the Direct3D layout: element i * 4 + j is row i, column j; rows 0-2 are the local
// x, y and z axes, row 3 the translation; points are row vectors on the left, so a * b applies a
// first. Matrix4 is a D3DXMATRIX and goes to Direct3D and D3DX as it is. A new Matrix4 is the
// identity.

#include <d3dx9math.h>

struct PoseKey;
struct Quaternion;
struct Vector3;

struct Matrix4 : D3DXMATRIX {
    Matrix4() : D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) { }
    Matrix4(const D3DMATRIX& m) : D3DXMATRIX(m) { }
    Matrix4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
        float m32, float m33, float m34, float m41, float m42, float m43, float m44)
        : D3DXMATRIX(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44)
    {
    }

    static const Matrix4& Identity();

    // this * m by value, and this = this * m (m may be this).
    Matrix4 operator*(const Matrix4& m) const;
    Matrix4& operator*=(const Matrix4& m);

    // Rows as vectors: 0 right, 1 up, 2 forward, 3 position.
    Vector3 Row(int i) const;
    void SetRow(int i, const Vector3& v);

    // InvertMatrix into out, or in place.
    bool GetInverse(Matrix4& out, float* det = nullptr) const;
    bool Invert(float* det = nullptr);
    // The inverse of a perspective projection, read from elements 0, 5, 10 and 14 only.
    void InvertPerspective(Matrix4& out) const;

    // Row 3 += v * m15.
    Matrix4& Translate(const Vector3& v);
    // this = this * Scaling(x, y, z): columns 0, 1, 2 of every row, translation included.
    Matrix4& Scale(float x, float y, float z);
    // Rows 0, 1, 2 (their first three elements) times x, y, z; translation untouched.
    Matrix4& ScaleAxes(float x, float y, float z);
    // this = this * RotationX(angle) on rows 0-2; row 3 turns too only when rotateTranslation.
    Matrix4& RotateX(float angle, bool rotateTranslation);
    Matrix4& RotateY(float angle, bool rotateTranslation);
    // The 3x3 part becomes the rotation by angle (radians) about the axis; resetRest also clears
    // elements 3, 7, 11 and sets row 3 to (0, 0, 0, 1).
    Matrix4& SetRotationAxis(const Vector3& axis, float angle, bool resetRest);
    // this = this * the rotation about the axis; without rotateTranslation the translation stays put.
    Matrix4& RotateAxis(const Vector3& axis, float angle, bool rotateTranslation);
    // Rows 0-2 become an orthonormal frame looking along forward with up as the hint (row 2 forward,
    // row 1 up, row 0 their cross product); m15 = 1; resetRest clears elements 3, 7, 11 and the
    // translation. A forward with no length leaves the rotation rows as they were.
    Matrix4& SetOrientation(const Vector3& forward, const Vector3& up, bool resetRest);

    // The rotation of the 3x3 part. Always true.
    bool ToQuaternion(Quaternion& out) const;
    // Scale from the row lengths, rotation from the normalised rows, position from row 3. True.
    bool Decompose(PoseKey& pose) const;
};

// out = a * b. (This implementation reads a and b completely before writing out, so aliasing is safe
// here too, but callers that may alias say so with MultiplyMatricesAliasSafe.)
void MultiplyMatrices(Matrix4& out, const Matrix4& a, const Matrix4& b);
// out = a * b; out may be a or b.
void MultiplyMatricesAliasSafe(Matrix4& out, const Matrix4& a, const Matrix4& b);
// The general inverse by cofactors; out may be m. When the determinant is exactly 0, returns false
// with the unscaled adjugate in out and det unwritten; otherwise writes the determinant to det
// (when given) and returns true.
bool InvertMatrix(Matrix4& out, const Matrix4& m, float* det);
