/*
 * Turns a clip-space screen rectangle into the pixels of a target, and those pixels into a device
 * rectangle, each widened by a margin and clamped to the target.
 */
#include "engine/render/PixelRect.h"

#include <algorithm>

PixelRect PixelRect::FromScreenRect(UINT width, UINT height, const ScreenRect& rect)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Clip-space x of -1..1 maps to 0..1 across the target, and y is flipped because clip space
    // grows upward while rows grow downward. For example, minX -1 and maxX 0 on an 800-wide target
    // give uL 0 and uR 0.5, so left is 0 (clamped from -1) and right is 401.
    const float uL = (rect.minX + 1) / 2, uR = (rect.maxX + 1) / 2;
    const float vT = 1 - (rect.maxY + 1) / 2, vB = 1 - (rect.minY + 1) / 2;
    PixelRect out;
    out.width = width;
    out.height = height;
    out.left = std::max(0.0f, w * uL - 1);
    out.top = std::max(0.0f, h * vT - 1);
    out.right = std::min(w, w * uR + 1);
    out.bottom = std::min(h, h * vB + 1);
    return out;
}

D3DRECT PixelRect::ToD3DRect() const
{
    const LONG w = static_cast<LONG>(width), h = static_cast<LONG>(height);
    D3DRECT out;
    out.x1 = std::max<LONG>(0, TruncateToPixels(left, w) - 1);
    out.y1 = std::max<LONG>(0, TruncateToPixels(top, h) - 1);
    out.x2 = std::min<LONG>(w, TruncateToPixels(right, w) + 2);
    out.y2 = std::min<LONG>(h, TruncateToPixels(bottom, h) + 2);
    return out;
}
