// Quaternion helpers.

#include <d3dx9math.h>

#include <cmath>

D3DXQUATERNION* D3DXQuaternionSlerp(
    D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t)
{
    float cosine = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    // q and -q are the same rotation: go the shorter way round.
    float sign = 1.0f;
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Near-equal rotations: sin(angle) vanishes, and the straight line is as good as the arc.
    if (1.0f - cosine > 0.001f) {
        const float angle = std::acos(cosine);
        const float inverseSin = 1.0f / std::sin(angle);
        wa = std::sin((1.0f - t) * angle) * inverseSin;
        wb = std::sin(t * angle) * inverseSin;
    }
    wb *= sign;
    *out = D3DXQUATERNION(
        wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z, wa * a->w + wb * b->w);
    return out;
}
