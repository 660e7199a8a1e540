/*
 * Checks the format helpers against expected per-format counts of bits per pixel, alpha, depth and
 * stencil bits, then checks row pitches. Block-compressed formats count whole blocks, at least one
 * per row; other formats round the row's bytes up to four-byte words.
 */
#include "engine/render/FormatHelpers.h"

#include <gtest/gtest.h>

// One row of expectations per format, where zero means the helper reports none, so compressed
// formats expect zero bits per pixel.
struct FormatFacts {
    D3DFORMAT format;
    int bits, alpha, depth, stencil;
};

TEST(FormatHelpers, FactsPerFormat)
{
    const FormatFacts table[] = {
        {D3DFMT_R8G8B8, 24, 0, 0, 0},
        {D3DFMT_A8R8G8B8, 32, 8, 0, 0},
        {D3DFMT_X8R8G8B8, 32, 0, 0, 0},
        {D3DFMT_A2R10G10B10, 32, 2, 0, 0},
        {D3DFMT_R5G6B5, 16, 0, 0, 0},
        {D3DFMT_A1R5G5B5, 16, 1, 0, 0},
        {D3DFMT_A4R4G4B4, 16, 4, 0, 0},
        {D3DFMT_A8R3G3B2, 16, 8, 0, 0},
        {D3DFMT_R3G3B2, 8, 0, 0, 0},
        {D3DFMT_DXT1, 0, 1, 0, 0},
        {D3DFMT_DXT3, 0, 4, 0, 0},
        {D3DFMT_DXT5, 0, 8, 0, 0},
        {D3DFMT_A16B16G16R16, 0, 16, 0, 0},
        {D3DFMT_D16, 0, 0, 16, 0},
        {D3DFMT_D15S1, 0, 0, 15, 1},
        {D3DFMT_D24S8, 0, 0, 24, 8},
        {D3DFMT_D24X4S4, 0, 0, 24, 4},
        {D3DFMT_D24FS8, 0, 0, 24, 8},
        {D3DFMT_D32F_LOCKABLE, 0, 0, 32, 0},
        {D3DFMT_UNKNOWN, 0, 0, 0, 0},
    };
    for (const FormatFacts& f : table) {
        // Tags each failure with the format's number, so a failing row can be told apart inside
        // the loop.
        SCOPED_TRACE(static_cast<int>(f.format));
        EXPECT_EQ(GetFormatBitsPerPixel(f.format), f.bits);
        EXPECT_EQ(GetFormatAlphaBits(f.format), f.alpha);
        EXPECT_EQ(GetFormatDepthBits(f.format), f.depth);
        EXPECT_EQ(GetFormatStencilBits(f.format), f.stencil);
    }
}

TEST(FormatHelpers, RowPitch)
{
    // 64 pixels make 16 four-pixel blocks of 8 bytes, so 128 bytes; DXT5's 16-byte blocks give 256
    // below.
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_DXT1, 64), 128);
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_DXT1, 2), 8); // at least one block
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_DXT1, 0), 8);
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_DXT3, 0), 16);
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_DXT1, 6), 16); // a partly covered block counts whole
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_DXT5, 64), 256);
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_R8G8B8, 3), 12); // 9 bytes rounded to words
    // Three 2-byte pixels make 6 bytes, rounded up to 8.
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_R5G6B5, 3), 8);
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_A8R8G8B8, 5), 20);
    EXPECT_EQ(GetFormatRowPitch(D3DFMT_UNKNOWN, 5), 0);
}
