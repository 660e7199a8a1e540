#pragma once
// One picture of four coloured quadrants in every file kind and variant the texture loaders read,
// for the loader tests here and the render tests.

#include <d3d9.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace texturetest {

// Top left, top right (half transparent), bottom left, bottom right; 0xAARRGGBB.
constexpr uint32_t kQuadrants[4] = {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF};

struct QuadrantPicture {
    const char* name;
    std::string file;
    unsigned side; // side x side pixels: 2 mostly, 8 for block-compressed files (one block a quadrant)
    D3DFORMAT fileFormat; // as the picture's header reports it
    D3DFORMAT textureFormat; // the format a default texture is made in
    bool alpha; // whether the half-transparent quadrant keeps its alpha
    unsigned alphaLevel; // the alpha it reads back with (formats store it with fewer bits)
};

inline std::ostream& operator<<(std::ostream& out, const QuadrantPicture& picture)
{
    return out << picture.name;
}

std::vector<QuadrantPicture> QuadrantPictures();

// The colour expected at (x, y).
uint32_t ExpectedAt(const QuadrantPicture& picture, unsigned x, unsigned y);

} // namespace texturetest
