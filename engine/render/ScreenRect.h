#pragma once
// Where a model lies on the screen, in normalised device coordinates (-1 .. 1, y up), and the
// clear rectangle of a target that covers it.

#include <d3d9.h>

#include <cstddef>

struct BoundingBox;
struct Matrix4;
struct Vector3;

struct ScreenRect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The window depth (0 .. 1) of the nearest point, 0 when that cannot be told.
    float nearZ = 0;
};

// The rectangle of the convex hull of the points (in the world) seen through the device's view and
// projection transforms, clamped to the screen (-1 .. 1) on every side. Of a hull reaching behind
// the near plane only the part before it counts (the rasterizer clips the rest): its points there
// and the points where the lines between them and those behind cross the plane. A hull with no
// such part, or with a point that is not finite, covers the whole screen. *clipped, when given,
// tells whether the hull reached behind the plane (true for the whole screen). The nearest depth
// is that of the hull's nearest point, 0 for a hull reaching the near plane.
ScreenRect ProjectPointsToScreen(
    IDirect3DDevice9* device, const Vector3* points, size_t count, bool* clipped = nullptr);
// The same for the box placed by world.
ScreenRect ProjectBoxToScreen(
    IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world, bool* clipped = nullptr);

// Whether the convex hull of the points lies wholly outside the view volume, all of it beyond one
// of its six planes: nothing inside can reach a pixel.
bool PointsOutsideView(IDirect3DDevice9* device, const Vector3* points, size_t count);
// The same for the box placed by world.
bool BoxOutsideView(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world);

// The pixels of a width x height target the rectangle covers, one pixel more at the top left and
// two more at the bottom right, kept inside the target.
D3DRECT NdcToClearRect(const ScreenRect& rect, UINT width, UINT height);

// Whether two clear rectangles share a pixel.
bool ClearRectsMeet(const D3DRECT& a, const D3DRECT& b);

// A pixel position truncated towards zero and kept inside 0 .. limit before it becomes an integer
// (NaN gives 0): a rectangle from a far-flung model never converts a float out of range.
LONG TruncateToPixels(float value, LONG limit);
