#include "engine/render/ScreenRect.h"

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The box's eight corners in clip space (corner i takes max.x when bit 4 is set, max.y for bit 2,
// max.z for bit 1); false without the device's transforms or when a corner is not finite.
bool ClipCorners(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world, Vector4 corners[8])
{
    Matrix4 view, projection;
    if (!device || FAILED(device->GetTransform(D3DTS_VIEW, &view))
        || FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return false;
    const Matrix4 m = world * view * projection;
    for (int i = 0; i < 8; ++i) {
        const float x = i & 4 ? box.max.x : box.min.x;
        const float y = i & 2 ? box.max.y : box.min.y;
        const float z = i & 1 ? box.max.z : box.min.z;
        Vector4& c = corners[i];
        c.x = x * m._11 + y * m._21 + z * m._31 + m._41;
        c.y = x * m._12 + y * m._22 + z * m._32 + m._42;
        c.z = x * m._13 + y * m._23 + z * m._33 + m._43;
        c.w = x * m._14 + y * m._24 + z * m._34 + m._44;
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || !std::isfinite(c.w))
            return false;
    }
    return true;
}

} // namespace

ScreenRect ProjectBoxToScreen(
    IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world, bool* clipped)
{
    const ScreenRect whole = {-1.0f, -1.0f, 1.0f, 1.0f};
    if (clipped)
        *clipped = false;
    Vector4 corners[8];
    if (!ClipCorners(device, box, world, corners)) {
        if (clipped)
            *clipped = true;
        return whole;
    }
    ScreenRect rect = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool any = false;
    bool fits = true;
    const auto add = [&](const Vector4& c) {
        // Dividing by a w at or behind the eye would flip the point to the other side.
        if (!(c.w > 1e-6f)) {
            fits = false;
            return;
        }
        // A point far off the screen (the quotient may even overflow) lies on its edge.
        const float sx = std::clamp(c.x / c.w, -1.0f, 1.0f);
        const float sy = std::clamp(c.y / c.w, -1.0f, 1.0f);
        rect.minX = std::min(rect.minX, sx);
        rect.minY = std::min(rect.minY, sy);
        rect.maxX = std::max(rect.maxX, sx);
        rect.maxY = std::max(rect.maxY, sy);
        any = true;
    };
    // What the rasterizer keeps of the box lies before the near plane (z >= 0): the corners there
    // and the points where the edges cross it.
    for (int i = 0; i < 8; ++i) {
        const Vector4& a = corners[i];
        if (a.z >= 0.0f)
            add(a);
        for (int bit = 1; bit <= 4; bit <<= 1) {
            const int j = i | bit;
            if (j == i)
                continue;
            const Vector4& b = corners[j];
            if ((a.z < 0.0f) == (b.z < 0.0f))
                continue;
            const float t = a.z / (a.z - b.z);
            add(Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, a.w + (b.w - a.w) * t));
        }
        if (a.z < 0.0f && clipped)
            *clipped = true;
    }
    if (!any || !fits) {
        if (clipped)
            *clipped = true;
        return whole;
    }
    return rect;
}

bool BoxOutsideView(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world)
{
    Vector4 corners[8];
    if (!ClipCorners(device, box, world, corners))
        return false;
    // Outside when every corner lies beyond one and the same plane of the view volume.
    int left = 0, right = 0, below = 0, above = 0, before = 0, beyond = 0;
    for (const Vector4& c : corners) {
        left += c.x < -c.w;
        right += c.x > c.w;
        below += c.y < -c.w;
        above += c.y > c.w;
        before += c.z < 0.0f;
        beyond += c.z > c.w;
    }
    return left == 8 || right == 8 || below == 8 || above == 8 || before == 8 || beyond == 8;
}

LONG TruncateToPixels(float value, LONG limit)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(limit))
        return limit;
    return static_cast<LONG>(value);
}

D3DRECT NdcToClearRect(const ScreenRect& rect, UINT width, UINT height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float uL = (rect.minX + 1) / 2, uR = (rect.maxX + 1) / 2;
    const float vT = 1 - (rect.maxY + 1) / 2, vB = 1 - (rect.minY + 1) / 2;
    const LONG right = static_cast<LONG>(width), bottom = static_cast<LONG>(height);
    D3DRECT out;
    out.x1 = TruncateToPixels(w * uL - 1, right);
    out.y1 = TruncateToPixels(h * vT - 1, bottom);
    out.x2 = TruncateToPixels(w * uR + 2, right);
    out.y2 = TruncateToPixels(h * vB + 2, bottom);
    return out;
}

bool ClearRectsMeet(const D3DRECT& a, const D3DRECT& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}
