/*
 * Computes tile centres of a 3 × 3 block around a grid centre, finds how many whole tiles a point
 * lies from that centre, and shifts the block slot by slot through a caller's swap callback. Shift
 * clears dirty, then marks the slots whose tiles wrapped to the far side so the caller regenerates
 * only those.
 */
#include "aquarium/TileBlock.h"

#include <cmath>
#include <cstdlib>

namespace TileBlock {

Vector3 TileCentre(int index, int centreX, int centreZ, float tileWidth, float tileDepth, float y)
{
    // Index 5 with centre (10, 4) is row 1, column 2, so x = 11 × tileWidth and z = 4 × tileDepth.
    const int row = index / 3, column = index % 3;
    return Vector3(static_cast<float>(centreX - 1 + column) * tileWidth, y,
        static_cast<float>(centreZ - 1 + row) * tileDepth);
}

// Rounds to the nearest tile: x = 2.6 × tileWidth with centreX 2 gives floor(0.6 + 0.5) = 1.
void StepsToward(
    float x, float z, int centreX, int centreZ, float tileWidth, float tileDepth, int* dx, int* dz)
{
    *dx = static_cast<int>(std::floor(x / tileWidth - static_cast<float>(centreX) + 0.5f));
    *dz = static_cast<int>(std::floor(z / tileDepth - static_cast<float>(centreZ) + 0.5f));
}

void Shift(int ddx, int ddz, bool dirty[kTiles], const std::function<void(int, int)>& swap)
{
    for (int i = 0; i < kTiles; ++i)
        dirty[i] = false;
    // Slot i takes over slot j's tile; a dirty tile travels with the swaps.
    auto take = [&](int i, int j) {
        swap(i, j);
        if (dirty[j])
            dirty[i] = true;
    };
    auto mark = [&](int a, int b, int c) { dirty[a] = dirty[b] = dirty[c] = true; };
    for (int step = 0; step < std::abs(ddz); ++step) {
        if (ddz > 0) {
            // Swapping up in order bubbles the old first row down to slots 6–8, which are then
            // marked.
            for (int i = 0; i <= 5; ++i)
                take(i, i + 3);
            mark(6, 7, 8);
        } else {
            for (int i = 8; i >= 3; --i)
                take(i, i - 3);
            mark(0, 1, 2);
        }
    }
    // Pairs column 0→1 then 1→2 in each row, so the old first column ends in column 2.
    static const int kRight[] = {0, 3, 6, 1, 4, 7};
    static const int kLeft[] = {8, 5, 2, 7, 4, 1};
    for (int step = 0; step < std::abs(ddx); ++step) {
        if (ddx > 0) {
            for (int i : kRight)
                take(i, i + 1);
            mark(2, 5, 8);
        } else {
            for (int i : kLeft)
                take(i, i - 1);
            mark(0, 3, 6);
        }
    }
}

} // namespace TileBlock
