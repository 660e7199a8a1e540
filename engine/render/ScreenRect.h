#pragma once
// Where a model lies on the screen, in normalised device coordinates (-1 .. 1, y up), and the
// clear rectangle of a target that covers it.

#include <d3d9.h>

struct BoundingBox;
struct Matrix4;

struct ScreenRect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The rectangle of the box placed by world and seen through the device's view and projection
// transforms, clamped to the screen (-1 .. 1) on every side. Of a box reaching behind the near
// plane only the part before it counts (the rasterizer clips the rest): its corners there and the
// points where its edges cross the plane. A box with no such part, or whose corners are not finite,
// covers the whole screen. *clipped, when given, tells whether the box reached behind the plane.
ScreenRect ProjectBoxToScreen(
    IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world, bool* clipped = nullptr);

// Whether the box, placed by world, lies wholly outside the view volume (beyond one of its six
// planes): nothing inside it can reach a pixel.
bool BoxOutsideView(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world);

// The pixels of a width x height target the rectangle covers, one pixel more at the top left and
// two more at the bottom right, kept inside the target.
D3DRECT NdcToClearRect(const ScreenRect& rect, UINT width, UINT height);

// Whether two clear rectangles share a pixel.
bool ClearRectsMeet(const D3DRECT& a, const D3DRECT& b);

// A pixel position truncated towards zero and kept inside 0 .. limit before it becomes an integer
// (NaN gives 0): a rectangle from a far-flung model never converts a float out of range.
LONG TruncateToPixels(float value, LONG limit);
