// Vector helpers and the colour conversions.

#include <d3dx9math.h>

#include <cmath>

float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3LengthSq(v));
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    // Dividing by a zero (or denormal) length would fill the vector with NaN or infinity, which then
    // spreads through every light and matrix built from it.
    if (!(length > 0.0f) || !std::isfinite(1.0f / length)) {
        *out = D3DXVECTOR3(0, 0, 0);
        return out;
    }
    const float inverse = 1.0f / length;
    *out = D3DXVECTOR3(v->x * inverse, v->y * inverse, v->z * inverse);
    return out;
}

// The point is treated as (x, y, z, 1), so row 3 adds the translation, and the result is divided
// by the computed w as for projection. When w is 0 the result is the zero vector rather than
// infinity.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
    const float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
    const float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43;
    const float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
    const float inverse = w != 0.0f ? 1.0f / w : 0.0f;
    *out = D3DXVECTOR3(x * inverse, y * inverse, z * inverse);
    return out;
}

// The point is treated as (x, y, z, 0), so only the upper 3x3 applies and translation is ignored.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
        v->x * m->_12 + v->y * m->_22 + v->z * m->_32, v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

// D3DCOLOR packs bytes as A, R, G, B from the top down, while the float fields are in r, g, b, a
// order. For example, 0x80FF0000 gives r = 1, g = 0, b = 0 and a of about 0.502.
D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb)
    : D3DCOLORVALUE {((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
        ((argb >> 24) & 0xff) / 255.0f}
{
}

namespace {
// The negated comparison sends NaN and negatives to 0, values of 1 or more give 255, and the rest
// round to nearest, so 0.5 gives 128. A byte read in by the constructor comes back unchanged.
DWORD ChannelByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<DWORD>(value * 255.0f + 0.5f);
}
} // namespace

D3DXCOLOR::operator D3DCOLOR() const
{
    return (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}
