/*
 * Builds the four-quadrant picture in each file kind through the ImageFiles writers. Each kind's
 * pixel bytes, row order, padding, run-length packets and DXT blocks are arranged by hand, and
 * each entry records the header format, the texture format and the alpha it should decode to.
 * ExpectedAt then derives every texel from kQuadrants, lowering the half-transparent alpha to the
 * level the entry keeps.
 */
#include "tests/platform/texture/QuadrantPictures.h"

#include "tests/platform/image/ImageFiles.h"

using namespace imagetest;

namespace texturetest {
namespace {

// The byte order of 32-bit pixels in DDS, TGA and BMP files: blue, green, red, alpha.
std::string Bgra(uint32_t argb)
{
    return Bytes({int(argb & 255), int((argb >> 8) & 255), int((argb >> 16) & 255), int(argb >> 24)});
}

std::string Bgr(uint32_t argb)
{
    return Bgra(argb).substr(0, 3);
}

// PNG's byte order: red, green, blue, alpha.
std::string Rgba(uint32_t argb)
{
    return Bytes({int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255), int(argb >> 24)});
}

// A solid 4x4 colour block (colour 0 with all indices 0).
std::string ColourBlock(uint32_t argb)
{
    const unsigned r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    // R5G6B5 example: red 0xFF gives 31 << 11 = 0xF800. Colour 1 is 0 and every index picks colour
    // 0. Colour 0 is larger for each non-black colour, which keeps DXT1 in its opaque four-colour
    // mode.
    const unsigned c = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    return Le16(c) + Le16(0) + Le32(0);
}

std::string DxtBlock(const char* kind, uint32_t argb)
{
    const unsigned alpha = argb >> 24;
    if (kind[3] == '1')
        return ColourBlock(argb);
    if (kind[3] == '3')
        return std::string(8, char((alpha >> 4) * 0x11)) + ColourBlock(argb);
    // DXT5: alpha 0 is the value and alpha 1 is zero. All 3-bit indices are 0 and choose alpha 0,
    // so 0x80 reads back exactly.
    return Bytes({int(alpha), 0, 0, 0, 0, 0, 0, 0}) + ColourBlock(argb);
}

// An 8x8 DXT picture: one block per quadrant, blocks row by row.
std::string DxtPicture(const char* kind)
{
    std::string blocks;
    // The blocks of an 8 x 8 picture form a 2 x 2 grid, row by row, so block i is quadrant i.
    for (int i : {0, 1, 2, 3})
        blocks += DxtBlock(kind, kQuadrants[i]);
    return DdsFourCC(8, 8, 1, kind, blocks);
}

} // namespace

std::vector<QuadrantPicture> QuadrantPictures()
{
    const uint32_t* q = kQuadrants;
    const std::string top32 = Bgra(q[0]) + Bgra(q[1]), bottom32 = Bgra(q[2]) + Bgra(q[3]);
    const std::string top24 = Bgr(q[0]) + Bgr(q[1]), bottom24 = Bgr(q[2]) + Bgr(q[3]);
    const std::string pad = Bytes({0, 0});
    const std::string rgba
        = std::string(1, '\0') + Rgba(q[0]) + Rgba(q[1]) + std::string(1, '\0') + Rgba(q[2]) + Rgba(q[3]);
    std::string rgb;
    for (int row = 0; row < 2; ++row)
        rgb += std::string(1, '\0') + Rgba(q[row * 2]).substr(0, 3) + Rgba(q[row * 2 + 1]).substr(0, 3);

    // 4x4, each quadrant 2x2: every row is two runs of two pixels, top row first.
    std::string runs24;
    for (int row = 0; row < 4; ++row)
        runs24 += "\x81" + Bgr(q[row < 2 ? 0 : 2]) + "\x81" + Bgr(q[row < 2 ? 1 : 3]);

    const D3DFORMAT A = D3DFMT_A8R8G8B8, X = D3DFMT_X8R8G8B8;
    // TGA descriptor 0x08 is bottom-up with 8 alpha bits, and 0x28 adds the top-down bit. Packet
    // 0x03 is a raw run of 4 pixels. A BMP height of -2 is top-down.
    return {
        {"DdsArgb", DdsRgb(2, 2, 1, true, top32 + bottom32), 2, A, A, true, 0x80},
        {"DdsXrgb", DdsRgb(2, 2, 1, false, top32 + bottom32), 2, X, X, false, 0xFF},
        {"DdsDxt1", DxtPicture("DXT1"), 8, D3DFMT_DXT1, D3DFMT_DXT1, false, 0xFF},
        {"DdsDxt3", DxtPicture("DXT3"), 8, D3DFMT_DXT3, D3DFMT_DXT3, true, 0x88},
        {"DdsDxt5", DxtPicture("DXT5"), 8, D3DFMT_DXT5, D3DFMT_DXT5, true, 0x80},
        {"TgaBottomUp32", Tga(2, 2, 2, 32, 0x08, bottom32 + top32), 2, A, A, true, 0x80},
        {"TgaTopDown32", Tga(2, 2, 2, 32, 0x28, top32 + bottom32), 2, A, A, true, 0x80},
        {"TgaBottomUp24", Tga(2, 2, 2, 24, 0x00, bottom24 + top24), 2, D3DFMT_R8G8B8, X, false, 0xFF},
        {"TgaRunLength", Tga(10, 2, 2, 32, 0x28, Bytes({0x03}) + top32 + bottom32), 2, A, A, true, 0x80},
        {"TgaRunLengthRuns", Tga(10, 4, 4, 24, 0x20, runs24), 4, D3DFMT_R8G8B8, X, false, 0xFF},
        {"BmpBottomUp24", Bmp(2, 2, 24, bottom24 + pad + top24 + pad), 2, D3DFMT_R8G8B8, X, false, 0xFF},
        {"BmpTopDown32", Bmp(2, -2, 32, top32 + bottom32), 2, X, X, false, 0xFF},
        {"PngRgba", Png(2, 2, 8, 6, rgba), 2, A, A, true, 0x80},
        {"PngRgb", Png(2, 2, 8, 2, rgb), 2, X, X, false, 0xFF},
    };
}

uint32_t ExpectedAt(const QuadrantPicture& picture, unsigned x, unsigned y)
{
    const unsigned half = picture.side / 2;
    // Example: with side 8, (5, 1) is the top right, 0x8000FF00. With DdsDxt3's alphaLevel 0x88 it
    // becomes 0x8800FF00.
    const uint32_t colour = kQuadrants[(y >= half ? 2 : 0) + (x >= half ? 1 : 0)];
    const uint32_t alpha = (colour >> 24) == 0xFF ? 0xFF : picture.alphaLevel;
    return (colour & 0x00FFFFFF) | alpha << 24;
}

} // namespace texturetest
