#include "engine/render/ScreenRect.h"

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// The device's view x projection; false without them.
bool ViewProjection(IDirect3DDevice9* device, Matrix4* out)
{
    Matrix4 view, projection;
    if (!device || FAILED(device->GetTransform(D3DTS_VIEW, &view))
        || FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return false;
    *out = view * projection;
    return true;
}

// The points in clip space through m; false when one is not finite.
bool ToClipSpace(const Vector3* points, size_t count, const Matrix4& m, std::vector<Vector4>* out)
{
    out->resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = points[i];
        Vector4& c = (*out)[i];
        c.x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
        c.y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
        c.z = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
        c.w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || !std::isfinite(c.w))
            return false;
    }
    return true;
}

void BoxCorners(const BoundingBox& box, const Matrix4& world, Vector3 corners[8])
{
    for (int i = 0; i < 8; ++i) {
        corners[i] = Vector3(
            i & 4 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 1 ? box.max.z : box.min.z);
        TransformPointInPlace(corners[i], world);
    }
}

} // namespace

ScreenRect ProjectPointsToScreen(IDirect3DDevice9* device, const Vector3* points, size_t count, bool* clipped)
{
    const ScreenRect whole = {-1.0f, -1.0f, 1.0f, 1.0f};
    if (clipped)
        *clipped = true;
    Matrix4 m;
    std::vector<Vector4> clip;
    if (!ViewProjection(device, &m) || !ToClipSpace(points, count, m, &clip))
        return whole;
    ScreenRect rect = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};
    bool any = false;
    bool fits = true;
    const auto add = [&](const Vector4& c) {
        // Dividing by a w at or behind the eye would flip the point to the other side.
        if (!(c.w > 1e-6f)) {
            fits = false;
            return;
        }
        rect.nearZ = std::min(rect.nearZ, std::clamp(c.z / c.w, 0.0f, 1.0f));
        // A point far off the screen (the quotient may even overflow) lies on its edge.
        const float sx = std::clamp(c.x / c.w, -1.0f, 1.0f);
        const float sy = std::clamp(c.y / c.w, -1.0f, 1.0f);
        rect.minX = std::min(rect.minX, sx);
        rect.minY = std::min(rect.minY, sy);
        rect.maxX = std::max(rect.maxX, sx);
        rect.maxY = std::max(rect.maxY, sy);
        any = true;
    };
    // What the rasterizer keeps of the hull lies before the near plane (z >= 0). The corners of
    // that part are points there and points where an edge of the hull crosses the plane; every
    // edge joins two of the points, so the crossings of every pair include them all.
    bool behind = false;
    for (size_t i = 0; i < clip.size(); ++i) {
        const Vector4& a = clip[i];
        if (a.z >= 0.0f) {
            add(a);
            continue;
        }
        behind = true;
        for (const Vector4& b : clip) {
            if (b.z < 0.0f)
                continue;
            const float t = a.z / (a.z - b.z);
            add(Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, a.w + (b.w - a.w) * t));
        }
    }
    if (!any || !fits)
        return whole;
    if (clipped)
        *clipped = behind;
    return rect;
}

ScreenRect ProjectBoxToScreen(
    IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world, bool* clipped)
{
    Vector3 corners[8];
    BoxCorners(box, world, corners);
    return ProjectPointsToScreen(device, corners, 8, clipped);
}

bool PointsOutsideView(IDirect3DDevice9* device, const Vector3* points, size_t count)
{
    Matrix4 m;
    std::vector<Vector4> clip;
    if (count == 0 || !ViewProjection(device, &m) || !ToClipSpace(points, count, m, &clip))
        return false;
    // Outside when every point lies beyond one and the same plane of the view volume.
    size_t left = 0, right = 0, below = 0, above = 0, before = 0, beyond = 0;
    for (const Vector4& c : clip) {
        left += c.x < -c.w;
        right += c.x > c.w;
        below += c.y < -c.w;
        above += c.y > c.w;
        before += c.z < 0.0f;
        beyond += c.z > c.w;
    }
    return left == count || right == count || below == count || above == count || before == count
        || beyond == count;
}

bool BoxOutsideView(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world)
{
    Vector3 corners[8];
    BoxCorners(box, world, corners);
    return PointsOutsideView(device, corners, 8);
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
