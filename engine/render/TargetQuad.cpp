/*
 * Fills a TargetQuad's corners from a target size, from a screen rectangle or from a pair of pixel
 * rectangles, each corner moved half a pixel by Corner. Draw sends them with the quad's FVF as a
 * two-triangle strip.
 */
#include "engine/render/TargetQuad.h"

namespace {

// Direct3D samples pixel centres at whole coordinates: a corner on a pixel's edge sits half a
// pixel before it.
TargetQuad::Vertex Corner(float x, float y, float u, float v)
{
    return {x - 0.5f, y - 0.5f, 0.0f, 0.0f, u, v};
}

} // namespace

TargetQuad TargetQuad::FullScreen(UINT width, UINT height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    TargetQuad quad;
    quad.corners[0] = Corner(0, 0, 0, 0);
    quad.corners[1] = Corner(w, 0, 1, 0);
    quad.corners[2] = Corner(0, h, 0, 1);
    quad.corners[3] = Corner(w, h, 1, 1);
    return quad;
}

TargetQuad TargetQuad::FromScreenRect(UINT width, UINT height, const ScreenRect& rect)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Maps -1..1 to 0..1 on both axes; y is flipped because maxY is the rectangle's top, so maxY 1
    // gives vT 0 and minY -1 gives vB 1.
    const float uL = (rect.minX + 1) / 2, uR = (rect.maxX + 1) / 2;
    const float vT = 1 - (rect.maxY + 1) / 2, vB = 1 - (rect.minY + 1) / 2;
    TargetQuad quad;
    quad.corners[0] = Corner(uL * w, vT * h, uL, vT);
    quad.corners[1] = Corner(uR * w, vT * h, uR, vT);
    quad.corners[2] = Corner(uL * w, vB * h, uL, vB);
    quad.corners[3] = Corner(uR * w, vB * h, uR, vB);
    return quad;
}

TargetQuad TargetQuad::FromPixelRects(const PixelRect& destination, const PixelRect& source)
{
    // A zero source side is divided by 1 instead, leaving that axis's texture coordinates in
    // pixels.
    const float sw = source.width ? static_cast<float>(source.width) : 1.0f;
    const float sh = source.height ? static_cast<float>(source.height) : 1.0f;
    TargetQuad quad;
    quad.corners[0] = Corner(destination.left, destination.top, source.left / sw, source.top / sh);
    quad.corners[1] = Corner(destination.right, destination.top, source.right / sw, source.top / sh);
    quad.corners[2] = Corner(destination.left, destination.bottom, source.left / sw, source.bottom / sh);
    quad.corners[3] = Corner(destination.right, destination.bottom, source.right / sw, source.bottom / sh);
    return quad;
}

TargetQuad& TargetQuad::Scale(float s)
{
    for (Vertex& corner : corners) {
        // Undoes the half-pixel shift, scales, then shifts again: -0.5 (pixel edge 0) stays -0.5,
        // and 319.5 scaled by 2 becomes 639.5, edge 640 of the doubled target.
        corner.x = (corner.x + 0.5f) * s - 0.5f;
        corner.y = (corner.y + 0.5f) * s - 0.5f;
    }
    return *this;
}

HRESULT TargetQuad::Draw(IDirect3DDevice9* device) const
{
    device->SetFVF(kFvf);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(Vertex));
}
