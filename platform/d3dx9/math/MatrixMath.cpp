// Matrix helpers in the row-vector convention: a point is a row on the left, so a * b applies a
// first and the translation lives in row 3.

#include <d3dx9math.h>

#include <cmath>

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// The result is built in the local r and copied out last, so out may be the same matrix as a or b;
// operator*= relies on this by passing this as both out and a.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j]
                + a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

// this becomes this * other, so in the row-vector convention other's transform is applied after
// the one already held.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other)
{
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &other);
    return r;
}

// On a singular or non-finite determinant it returns nullptr and leaves both out and *determinant
// untouched. For scale diag(2,2,2,1): s0 = 4, c5 = 2, every other minor is 0, det = 8, and r[0] =
// a5 * c5 / det = 0.5, as expected for the inverse scale.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* matrix)
{
    // Cofactor expansion through the 2x2 minors of the top and bottom row pairs, in double
    // precision so that nearly singular transforms keep their digits.
    double a[16];
    // a is the matrix in row-major order: element i sits in row i >> 2, column i & 3, so a[4..7]
    // is row 1.
    for (int i = 0; i < 16; ++i)
        a[i] = matrix->m[i >> 2][i & 3];
    const double s0 = a[0] * a[5] - a[4] * a[1];
    const double s1 = a[0] * a[6] - a[4] * a[2];
    const double s2 = a[0] * a[7] - a[4] * a[3];
    const double s3 = a[1] * a[6] - a[5] * a[2];
    const double s4 = a[1] * a[7] - a[5] * a[3];
    const double s5 = a[2] * a[7] - a[6] * a[3];
    const double c5 = a[10] * a[15] - a[14] * a[11];
    const double c4 = a[9] * a[15] - a[13] * a[11];
    const double c3 = a[9] * a[14] - a[13] * a[10];
    const double c2 = a[8] * a[15] - a[12] * a[11];
    const double c1 = a[8] * a[14] - a[12] * a[10];
    const double c0 = a[8] * a[13] - a[12] * a[9];
    // Laplace expansion pairs each 2x2 minor of rows 0 and 1 with the complementary minor of rows
    // 2 and 3, with alternating signs.
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det == 0.0 || !std::isfinite(det))
        return nullptr;
    const double k = 1.0 / det;
    const double r[16] = {
        (a[5] * c5 - a[6] * c4 + a[7] * c3) * k,
        (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
        (a[13] * s5 - a[14] * s4 + a[15] * s3) * k,
        (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k,
        (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k,
        (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
        (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k,
        (a[8] * s5 - a[10] * s2 + a[11] * s1) * k,
        (a[4] * c4 - a[5] * c2 + a[7] * c0) * k,
        (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
        (a[12] * s4 - a[13] * s2 + a[15] * s0) * k,
        (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k,
        (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k,
        (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
        (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k,
        (a[8] * s3 - a[9] * s1 + a[10] * s0) * k,
    };
    // out is written only after every cofactor is computed from a, so out may be the same matrix
    // as the input.
    for (int i = 0; i < 16; ++i)
        out->m[i >> 2][i & 3] = static_cast<float>(r[i]);
    if (determinant)
        *determinant = static_cast<float>(det);
    return out;
}

// The formula assumes a unit quaternion and does not normalize; a non-unit q gives a matrix that
// also scales. For q = (0, 0, 0, 1) every off-diagonal term is 0 and the result is the identity.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, //
        2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, //
        2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, //
        0, 0, 0, 1);
    return out;
}

// The camera axes go into columns 0 to 2 and row 3 holds minus their dot products with eye, so eye
// maps to the origin and at lies on +z. If at equals eye or up is parallel to the view direction,
// the normalize calls give zero vectors and the matrix collapses instead of holding NaN.
D3DXMATRIX* D3DXMatrixLookAtLH(
    D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 forward = *at - *eye;
    D3DXVec3Normalize(&forward, &forward);
    D3DXVECTOR3 right;
    D3DXVec3Cross(&right, up, &forward);
    D3DXVec3Normalize(&right, &right);
    D3DXVECTOR3 upward;
    D3DXVec3Cross(&upward, &forward, &right);
    *out = D3DXMATRIX(right.x, upward.x, forward.x, 0, //
        right.y, upward.y, forward.y, 0, //
        right.z, upward.z, forward.z, 0, //
        -D3DXVec3Dot(&right, eye), -D3DXVec3Dot(&upward, eye), -D3DXVec3Dot(&forward, eye), 1);
    return out;
}

// Column 3 copies view z into w, and depth is chosen so that after the divide by w, zn maps to 0
// and zf to 1: with zn = 1 and zf = 101, depth = 1.01, and z = 101 gives (101 * 1.01 - 1.01) / 101
// = 1.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float depth = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0, 0, 0, //
        0, yScale, 0, 0, //
        0, 0, depth, 1, //
        0, 0, -zn * depth, 0);
    return out;
}
