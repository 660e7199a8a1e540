#include "engine/render/ScreenRect.h"

#include "engine/math/BoundingBox.h"
#include "engine/math/Matrix4.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

ScreenRect ProjectBoxToScreen(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world)
{
    ScreenRect whole = {-1.0f, -1.0f, 1.0f, 1.0f};
    Matrix4 view, projection;
    if (!device || FAILED(device->GetTransform(D3DTS_VIEW, &view))
        || FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return whole;
    const Matrix4 m = world * view * projection;
    ScreenRect rect = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int i = 0; i < 8; ++i) {
        const float x = i & 4 ? box.max.x : box.min.x;
        const float y = i & 2 ? box.max.y : box.min.y;
        const float z = i & 1 ? box.max.z : box.min.z;
        const float cx = x * m._11 + y * m._21 + z * m._31 + m._41;
        const float cy = x * m._12 + y * m._22 + z * m._32 + m._42;
        const float cw = x * m._14 + y * m._24 + z * m._34 + m._44;
        // Dividing by a w at or behind the eye would flip the corner to the other side.
        if (!(cw > 1e-6f) || !std::isfinite(cx) || !std::isfinite(cy))
            return whole;
        // A corner far off the screen (the quotient may even overflow) lies on its edge.
        const float sx = std::clamp(cx / cw, -1.0f, 1.0f);
        const float sy = std::clamp(cy / cw, -1.0f, 1.0f);
        rect.minX = std::min(rect.minX, sx);
        rect.minY = std::min(rect.minY, sy);
        rect.maxX = std::max(rect.maxX, sx);
        rect.maxY = std::max(rect.maxY, sy);
    }
    return rect;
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
