/*
 * Switch tables that say what a D3DFORMAT holds. GetFormatRowPitch counts 4x4 blocks for the DXT
 * formats and builds on GetFormatBitsPerPixel for the rest.
 */
#include "engine/render/FormatHelpers.h"

int GetFormatBitsPerPixel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        return 24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 32;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
        return 16;
    case D3DFMT_R3G3B2:
        return 8;
    default:
        return 0;
    }
}

int GetFormatAlphaBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_DXT5:
        return 8;
    case D3DFMT_A1R5G5B5:
    // DXT1 and DXT2 report one alpha bit, DXT3 and DXT4 four, and DXT5 eight.
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
        return 1;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
        return 4;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 2;
    case D3DFMT_A16B16G16R16:
        return 16;
    default:
        return 0;
    }
}

int GetFormatDepthBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16:
        return 16;
    case D3DFMT_D32:
    case D3DFMT_D32F_LOCKABLE:
        return 32;
    case D3DFMT_D15S1:
        return 15;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
        return 24;
    default:
        return 0;
    }
}

int GetFormatStencilBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D15S1:
        return 1;
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8:
        return 8;
    case D3DFMT_D24X4S4:
        return 4;
    default:
        return 0;
    }
}

int GetFormatRowPitch(D3DFORMAT format, int width)
{
    // A compressed row is never less than one block, whatever the width.
    const int blocks = width > 4 ? (width + 3) / 4 : 1;
    switch (format) {
    case D3DFMT_DXT1:
        return 8 * blocks;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 16 * blocks;
    default: {
        if (width <= 0)
            return 0;
        // The product is widened to long long so a large width times the bit count cannot overflow
        // int. Width 5 in R8G8B8 is 120 bits, rounded up to 128 bits, which is 16 bytes. A format
        // with 0 bits per pixel gives 0.
        const long long bits = static_cast<long long>(width) * GetFormatBitsPerPixel(format);
        return static_cast<int>((bits + 31) / 32 * 4);
    }
    }
}
