/*
 * Implements the Matrix4 operations for row-vector matrices. Every product goes through
 * MultiplyMatrices, which builds the result in a local array before storing it, so operator*= and
 * RotateAxis can use the same matrix as output and input. InvertMatrix works on a flat copy of the
 * sixteen elements read through At, and GetInverse and Invert only choose where the result goes.
 * Rotations and scalings edit rows in place, while Decompose leaves the split to
 * PoseKey::FromMatrix, which uses Row and ToQuaternion from here.
 */
#include "engine/math/Matrix4.h"

#include "engine/math/PoseKey.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cmath>

namespace {

// Maps a flat index to row i / 4, column i % 4: index 14 is row 3, column 2 (_43).
inline float& At(Matrix4& m, int i)
{
    return m.m[i >> 2][i & 3];
}
inline float At(const Matrix4& m, int i)
{
    return m.m[i >> 2][i & 3];
}

} // namespace

const Matrix4& Matrix4::Identity()
{
    // Built on the first call by the default constructor, which fills in the identity.
    static const Matrix4 identity;
    return identity;
}

void MultiplyMatrices(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    // Built in locals and stored once: the compiler need not assume that each store to out changes
    // a or b, which makes the product about twice as fast.
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j]
                + a.m[i][3] * b.m[3][j];
    // Copied out only after all sixteen entries are computed; writing out inside the first loop
    // would change a or b midway when out aliases them.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = r[i][j];
}

void MultiplyMatricesAliasSafe(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    // MultiplyMatrices reads both inputs completely before it writes.
    MultiplyMatrices(out, a, b);
}

Matrix4 Matrix4::operator*(const Matrix4& m) const
{
    Matrix4 product;
    MultiplyMatrices(product, *this, m);
    return product;
}

Matrix4& Matrix4::operator*=(const Matrix4& m)
{
    MultiplyMatrices(*this, *this, m); // safe when m is this
    return *this;
}

bool InvertMatrix(Matrix4& out, const Matrix4& m, float* det)
{
    // Cofactors through the 2x2 minors of the top two and the bottom two rows; everything is read
    // before out is written, so out may be m.
    float a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = At(m, i);
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    const float adjugate[16] = {
        a[5] * c5 - a[6] * c4 + a[7] * c3,
        -a[1] * c5 + a[2] * c4 - a[3] * c3,
        a[13] * s5 - a[14] * s4 + a[15] * s3,
        -a[9] * s5 + a[10] * s4 - a[11] * s3,
        -a[4] * c5 + a[6] * c2 - a[7] * c1,
        a[0] * c5 - a[2] * c2 + a[3] * c1,
        -a[12] * s5 + a[14] * s2 - a[15] * s1,
        a[8] * s5 - a[10] * s2 + a[11] * s1,
        a[4] * c4 - a[5] * c2 + a[7] * c0,
        -a[0] * c4 + a[1] * c2 - a[3] * c0,
        a[12] * s4 - a[13] * s2 + a[15] * s0,
        -a[8] * s4 + a[9] * s2 - a[11] * s0,
        -a[4] * c3 + a[5] * c1 - a[6] * c0,
        a[0] * c3 - a[1] * c1 + a[2] * c0,
        -a[12] * s3 + a[13] * s1 - a[14] * s0,
        a[8] * s3 - a[9] * s1 + a[10] * s0,
    };
    // Row 0 of m against column 0 of the adjugate.
    const float determinant
        = a[0] * adjugate[0] + a[1] * adjugate[4] + a[2] * adjugate[8] + a[3] * adjugate[12];
    // An exact test: a nearly singular matrix passes and is scaled by a very large reciprocal. On
    // the false path Invert leaves the adjugate in the matrix itself, so the original values are
    // gone.
    if (determinant == 0.0f) {
        for (int i = 0; i < 16; ++i)
            At(out, i) = adjugate[i];
        return false;
    }
    const float inverse = 1.0f / determinant;
    for (int i = 0; i < 16; ++i)
        At(out, i) = adjugate[i] * inverse;
    if (det)
        *det = determinant;
    return true;
}

bool Matrix4::GetInverse(Matrix4& out, float* det) const
{
    return InvertMatrix(out, *this, det);
}

bool Matrix4::Invert(float* det)
{
    return InvertMatrix(*this, *this, det);
}

void Matrix4::InvertPerspective(Matrix4& out) const
{
    // Example: _11 = 2, _22 = 2, _33 = 1.001, _43 = -0.1 give a diagonal of 0.5, 0.5, then row 2
    // (0, 0, 0, -10) and row 3 (0, 0, 1, 10.01).
    const float m0 = _11, m5 = _22, m10 = _33, m14 = _43;
    out = Matrix4(1.0f / m0, 0, 0, 0, //
        0, 1.0f / m5, 0, 0, //
        0, 0, 0, 1.0f / m14, //
        0, 0, 1, -m10 / m14);
}

Vector3 Matrix4::Row(int i) const
{
    // Column 3 is left out, so a row yields an axis or the position without its w; SetRow likewise
    // keeps element 3.
    return Vector3(m[i][0], m[i][1], m[i][2]);
}

void Matrix4::SetRow(int i, const Vector3& v)
{
    m[i][0] = v.x;
    m[i][1] = v.y;
    m[i][2] = v.z;
}

Matrix4& Matrix4::Translate(const Vector3& v)
{
    // Weighted by _44, which is 1 for affine matrices, so v is then added as it is; with _44 = 2
    // the matrix moves by 2v.
    _41 += v.x * _44;
    _42 += v.y * _44;
    _43 += v.z * _44;
    return *this;
}

Matrix4& Matrix4::Scale(float x, float y, float z)
{
    for (int i = 0; i < 4; ++i) {
        // Row 3 is included, so a translation (5, 0, 0) scaled by x = 2 becomes (10, 0, 0);
        // ScaleAxes below leaves the translation alone.
        m[i][0] *= x;
        m[i][1] *= y;
        m[i][2] *= z;
    }
    return *this;
}

Matrix4& Matrix4::ScaleAxes(float x, float y, float z)
{
    const float factor[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= factor[i];
    return *this;
}

Matrix4& Matrix4::RotateX(float angle, bool rotateTranslation)
{
    // Each row's y and z turn in their plane: angle pi/2 (c 0, s 1) turns row (0, 1, 0) into (0,
    // 0, 1).
    const float c = std::cos(angle), s = std::sin(angle);
    const int rows = rotateTranslation ? 4 : 3;
    for (int i = 0; i < rows; ++i) {
        const float y = m[i][1], z = m[i][2];
        m[i][1] = y * c - z * s;
        m[i][2] = y * s + z * c;
    }
    return *this;
}

Matrix4& Matrix4::RotateY(float angle, bool rotateTranslation)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const int rows = rotateTranslation ? 4 : 3;
    for (int i = 0; i < rows; ++i) {
        const float x = m[i][0], z = m[i][2];
        // Here x' = x c + z s, so angle pi/2 turns row (1, 0, 0) into (0, 0, -1).
        m[i][0] = x * c + z * s;
        m[i][2] = -x * s + z * c;
    }
    return *this;
}

Matrix4& Matrix4::SetRotationAxis(const Vector3& axis, float angle, bool resetRest)
{
    Vector3 n;
    axis.GetNormalized(n);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // The row-vector form, the transpose of the column-vector axis-angle matrix: _12 takes + s *
    // n.z where the column form has minus.
    _11 = c + t * n.x * n.x;
    _12 = t * n.x * n.y + s * n.z;
    _13 = t * n.x * n.z - s * n.y;
    _21 = t * n.x * n.y - s * n.z;
    _22 = c + t * n.y * n.y;
    _23 = t * n.y * n.z + s * n.x;
    _31 = t * n.x * n.z + s * n.y;
    _32 = t * n.y * n.z - s * n.x;
    _33 = c + t * n.z * n.z;
    if (resetRest) {
        _14 = _24 = _34 = 0;
        _41 = _42 = _43 = 0;
        _44 = 1;
    }
    return *this;
}

Matrix4& Matrix4::RotateAxis(const Vector3& axis, float angle, bool rotateTranslation)
{
    // Saved first because *this *= rotation also turns row 3: the rotation's own row 3 is (0, 0,
    // 0, 1), so the translation is rotated, not moved.
    const Vector3 translation = Row(3);
    Matrix4 rotation;
    rotation.SetRotationAxis(axis, angle, true);
    *this *= rotation;
    if (!rotateTranslation)
        SetRow(3, translation);
    return *this;
}

Matrix4& Matrix4::SetOrientation(const Vector3& forward, const Vector3& up, bool resetRest)
{
    const float length = forward.Length();
    // A zero forward has no direction; dividing by it would fill the matrix with NaN.
    if (length > 0.0f && std::isfinite(1.0f / length)) {
        const Vector3 f(forward.x / length, forward.y / length, forward.z / length);
        // Gram-Schmidt: up minus its part along f, leaving u perpendicular to f.
        Vector3 u = up - f * f.Dot(up);
        // An up parallel to f leaves no remainder, so world y is tried, then world z. Example:
        // forward (0, 1, 0) with up (0, 1, 0) empties both first tries and gets u = (0, 0, 1).
        if (u.Length() < 1e-6f)
            u = Vector3(0, 1, 0) - f * f.y;
        if (u.Length() < 1e-6f)
            u = Vector3(0, 0, 1) - f * f.z;
        const float uLength = u.Length();
        u = Vector3(u.x / uLength, u.y / uLength, u.z / uLength);
        SetRow(2, f);
        SetRow(1, u);
        SetRow(0, u.Cross(f));
    }
    _44 = 1;
    if (resetRest) {
        _14 = _24 = _34 = 0;
        _41 = _42 = _43 = 0;
    }
    return *this;
}

bool Matrix4::ToQuaternion(Quaternion& out) const
{
    // The D3DX convention for row-vector matrices, in double precision.
    const double e[3][3]
        = {{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}};
    // Identity example: trace 3, r = 2, w = 1, k = 0.25 and all three differences 0, giving (0, 0,
    // 0, 1).
    const double trace = e[0][0] + e[1][1] + e[2][2];
    double q[3];
    double w;
    if (trace > 0) {
        const double r = std::sqrt(trace + 1.0);
        w = r / 2;
        const double k = 0.5 / r;
        q[0] = k * (e[1][2] - e[2][1]);
        q[1] = k * (e[2][0] - e[0][2]);
        q[2] = k * (e[0][1] - e[1][0]);
    } else {
        // The largest diagonal element picks the component computed first, keeping the square root
        // away from 0. For a half turn about x (diagonal 1, -1, -1): i = 0, r = 2, q[0] = 1, and w
        // and the others come out 0.
        int i = 0;
        if (e[1][1] > e[0][0])
            i = 1;
        if (e[2][2] > e[i][i])
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        double r = std::sqrt(e[i][i] - (e[j][j] + e[k][k]) + 1.0);
        q[i] = r / 2;
        // A zero root is left as 0, so the remaining components become 0 instead of dividing by
        // it.
        if (r != 0)
            r = 0.5 / r;
        w = r * (e[j][k] - e[k][j]);
        q[j] = r * (e[i][j] + e[j][i]);
        q[k] = r * (e[i][k] + e[k][i]);
    }
    out = Quaternion(
        static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(w));
    return true;
}

bool Matrix4::Decompose(PoseKey& pose) const
{
    pose.FromMatrix(*this);
    return true;
}
