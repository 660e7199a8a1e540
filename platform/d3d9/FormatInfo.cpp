/*
 * Holds the layer's fixed table of formats and answers every question from it. Lookups scan the
 * table in order and return the first entry for a format. Support tests need every use bit asked
 * for, and row pitches and counts treat block-compressed formats as rows of 4 x 4 blocks. The
 * table is a const static array, so pointers to its entries stay valid for the whole run.
 */
#include "platform/d3d9/FormatInfo.h"

#include <iterator>

namespace platform::d3d9 {

namespace {

// One-letter aliases of the use flags keep each row of the table on one line.
constexpr unsigned T = kUseTexture;
constexpr unsigned R = kUseRenderTarget;
constexpr unsigned D = kUseDepthStencil;
constexpr unsigned B = kUseBackBuffer;
constexpr unsigned S = kUseDisplay;
constexpr unsigned L = kUseBlending;
constexpr unsigned I = kUseVertexIndex;

// Formats without uses are known by name and size only (off-screen plain surfaces in SCRATCH or
// SYSTEMMEM may still hold them).
const FormatInfo kFormats[] = {
    // format                 name             bpp blk  r   g   b   a   d   s   uses
    {D3DFMT_UNKNOWN, "UNKNOWN", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_R8G8B8, "R8G8B8", 3, 0, 8, 8, 8, 0, 0, 0, 0},
    {D3DFMT_A8R8G8B8, "A8R8G8B8", 4, 0, 8, 8, 8, 8, 0, 0, T | R | B | L},
    {D3DFMT_X8R8G8B8, "X8R8G8B8", 4, 0, 8, 8, 8, 0, 0, 0, T | R | B | S | L},
    {D3DFMT_R5G6B5, "R5G6B5", 2, 0, 5, 6, 5, 0, 0, 0, T | R | B | S | L},
    {D3DFMT_X1R5G5B5, "X1R5G5B5", 2, 0, 5, 5, 5, 0, 0, 0, T | R | B | S | L},
    {D3DFMT_A1R5G5B5, "A1R5G5B5", 2, 0, 5, 5, 5, 1, 0, 0, T | R | B | L},
    {D3DFMT_A4R4G4B4, "A4R4G4B4", 2, 0, 4, 4, 4, 4, 0, 0, T | R | L},
    {D3DFMT_R3G3B2, "R3G3B2", 1, 0, 3, 3, 2, 0, 0, 0, 0},
    {D3DFMT_A8, "A8", 1, 0, 0, 0, 0, 8, 0, 0, T},
    {D3DFMT_A8R3G3B2, "A8R3G3B2", 2, 0, 3, 3, 2, 8, 0, 0, 0},
    {D3DFMT_X4R4G4B4, "X4R4G4B4", 2, 0, 4, 4, 4, 0, 0, 0, T},
    {D3DFMT_A2B10G10R10, "A2B10G10R10", 4, 0, 10, 10, 10, 2, 0, 0, T | R | L},
    {D3DFMT_A8B8G8R8, "A8B8G8R8", 4, 0, 8, 8, 8, 8, 0, 0, T | R | L},
    {D3DFMT_X8B8G8R8, "X8B8G8R8", 4, 0, 8, 8, 8, 0, 0, 0, T | R | L},
    {D3DFMT_G16R16, "G16R16", 4, 0, 16, 16, 0, 0, 0, 0, T | R | L},
    {D3DFMT_A2R10G10B10, "A2R10G10B10", 4, 0, 10, 10, 10, 2, 0, 0, T | R | B | S | L},
    {D3DFMT_A16B16G16R16, "A16B16G16R16", 8, 0, 16, 16, 16, 16, 0, 0, T | R | L},
    {D3DFMT_A8P8, "A8P8", 2, 0, 0, 0, 0, 8, 0, 0, 0},
    {D3DFMT_P8, "P8", 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_L8, "L8", 1, 0, 8, 8, 8, 0, 0, 0, T},
    {D3DFMT_A8L8, "A8L8", 2, 0, 8, 8, 8, 8, 0, 0, T},
    {D3DFMT_A4L4, "A4L4", 1, 0, 4, 4, 4, 4, 0, 0, 0},
    {D3DFMT_V8U8, "V8U8", 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_L6V5U5, "L6V5U5", 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_X8L8V8U8, "X8L8V8U8", 4, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_Q8W8V8U8, "Q8W8V8U8", 4, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_V16U16, "V16U16", 4, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_A2W10V10U10, "A2W10V10U10", 4, 0, 0, 0, 0, 2, 0, 0, 0},
    {D3DFMT_UYVY, "UYVY", 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_R8G8_B8G8, "R8G8_B8G8", 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_YUY2, "YUY2", 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_G8R8_G8B8, "G8R8_G8B8", 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_DXT1, "DXT1", 0, 8, 5, 6, 5, 1, 0, 0, T},
    {D3DFMT_DXT2, "DXT2", 0, 16, 5, 6, 5, 4, 0, 0, T},
    {D3DFMT_DXT3, "DXT3", 0, 16, 5, 6, 5, 4, 0, 0, T},
    {D3DFMT_DXT4, "DXT4", 0, 16, 5, 6, 5, 8, 0, 0, T},
    {D3DFMT_DXT5, "DXT5", 0, 16, 5, 6, 5, 8, 0, 0, T},
    {D3DFMT_D16_LOCKABLE, "D16_LOCKABLE", 2, 0, 0, 0, 0, 0, 16, 0, 0},
    {D3DFMT_D32, "D32", 4, 0, 0, 0, 0, 0, 32, 0, D},
    {D3DFMT_D15S1, "D15S1", 2, 0, 0, 0, 0, 0, 15, 1, 0},
    {D3DFMT_D24S8, "D24S8", 4, 0, 0, 0, 0, 0, 24, 8, D},
    {D3DFMT_D24X8, "D24X8", 4, 0, 0, 0, 0, 0, 24, 0, D},
    {D3DFMT_D24X4S4, "D24X4S4", 4, 0, 0, 0, 0, 0, 24, 4, 0},
    {D3DFMT_D16, "D16", 2, 0, 0, 0, 0, 0, 16, 0, D},
    {D3DFMT_D32F_LOCKABLE, "D32F_LOCKABLE", 4, 0, 0, 0, 0, 0, 32, 0, 0},
    {D3DFMT_D24FS8, "D24FS8", 4, 0, 0, 0, 0, 0, 24, 8, D},
    {D3DFMT_L16, "L16", 2, 0, 16, 16, 16, 0, 0, 0, 0},
    {D3DFMT_VERTEXDATA, "VERTEXDATA", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_INDEX16, "INDEX16", 2, 0, 0, 0, 0, 0, 0, 0, I},
    {D3DFMT_INDEX32, "INDEX32", 4, 0, 0, 0, 0, 0, 0, 0, I},
    {D3DFMT_Q16W16V16U16, "Q16W16V16U16", 8, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_MULTI2_ARGB8, "MULTI2_ARGB8", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {D3DFMT_R16F, "R16F", 2, 0, 16, 0, 0, 0, 0, 0, T | R | L},
    {D3DFMT_G16R16F, "G16R16F", 4, 0, 16, 16, 0, 0, 0, 0, T | R | L},
    {D3DFMT_A16B16G16R16F, "A16B16G16R16F", 8, 0, 16, 16, 16, 16, 0, 0, T | R | L},
    {D3DFMT_R32F, "R32F", 4, 0, 32, 0, 0, 0, 0, 0, T | R | L},
    {D3DFMT_G32R32F, "G32R32F", 8, 0, 32, 32, 0, 0, 0, 0, T | R | L},
    {D3DFMT_A32B32G32R32F, "A32B32G32R32F", 16, 0, 32, 32, 32, 32, 0, 0, T | R | L},
    {D3DFMT_CxV8U8, "CxV8U8", 2, 0, 0, 0, 0, 0, 0, 0, 0},
};

} // namespace

const FormatInfo* FindFormat(D3DFORMAT format)
{
    // A linear scan; a value that is not in the table gives nullptr.
    for (const FormatInfo& info : kFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

const FormatInfo* AllFormats(size_t* count)
{
    *count = std::size(kFormats);
    return kFormats;
}

bool FormatSupports(D3DFORMAT format, unsigned use)
{
    const FormatInfo* info = FindFormat(format);
    // Every bit of use must be present. A8R8G8B8 passes for T | R, but fails for T | S because it
    // lacks kUseDisplay. An unknown format fails every test, and use 0 passes for any known
    // format.
    return info && (info->uses & use) == use;
}

unsigned RowPitch(D3DFORMAT format, unsigned width)
{
    const FormatInfo* info = FindFormat(format);
    if (!info)
        return 0;
    // Compressed widths round up to whole blocks: DXT1 at width 10 is (10 + 3) / 4 = 3 blocks of
    // 8, which is 24 bytes. Formats with neither size, such as UNKNOWN or VERTEXDATA, give 0.
    unsigned bytes = info->blockBytes ? (width + 3) / 4 * info->blockBytes : width * info->bytesPerPixel;
    // Rounds up to a multiple of 4: R8G8B8 at width 5 is 15 bytes, padded to 16.
    return (bytes + 3) & ~3u;
}

unsigned RowCount(D3DFORMAT format, unsigned height)
{
    const FormatInfo* info = FindFormat(format);
    // Block formats count rows of blocks, so DXT5 at height 10 gives 3. Unknown formats give the
    // height unchanged.
    if (info && info->blockBytes)
        return (height + 3) / 4;
    return height;
}

} // namespace platform::d3d9
