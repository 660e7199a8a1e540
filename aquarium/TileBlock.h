#pragma once
// The 3 x 3 block of tiles that the sand ground and the water surface keep around the camera:
// where each tile lies for a centre, and how the block shifts when the camera moves on. Tiles are
// numbered row x 3 + column, rows growing with z and columns with x; the centre tile is 4.

#include "engine/math/Vector3.h"

#include <functional>

namespace TileBlock {

constexpr int kTiles = 9;

// The centre of tile index when the block's centre tile has grid position (centreX, centreZ).
Vector3 TileCentre(int index, int centreX, int centreZ, float tileWidth, float tileDepth, float y);

// The steps (dx, dz) from the block's centre tile to the tile under a point: each the nearest
// whole number of tiles.
void StepsToward(
    float x, float z, int centreX, int centreZ, float tileWidth, float tileDepth, int* dx, int* dz);

// Shifts the block by ddx columns and ddz rows, one step per tile moved, z before x. swap(i, j)
// exchanges the contents of two tile slots. Each step moves the tiles towards the side left
// behind, so the row or column wrapped around to the far side is the one to regenerate: dirty
// marks those slots (it is cleared first).
void Shift(int ddx, int ddz, bool dirty[kTiles], const std::function<void(int, int)>& swap);

} // namespace TileBlock
