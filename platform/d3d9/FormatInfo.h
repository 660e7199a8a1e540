#pragma once
// What the layer knows of each D3DFORMAT: sizes, channel bits, and what it can be used for here.
// The answers of CheckDeviceFormat and the checks of the Create* methods both come from this
// table, so a format is offered exactly when it can be made.

#include <d3d9types.h>

namespace platform::d3d9 {

enum FormatUse : unsigned {
    kUseTexture = 1u << 0, // sampled texture (MANAGED, DEFAULT, SYSTEMMEM)
    kUseRenderTarget = 1u << 1, // colour target (textures with RENDERTARGET, back buffers)
    kUseDepthStencil = 1u << 2, // depth-stencil surface
    kUseBackBuffer = 1u << 3, // back-buffer format of a swap chain
    kUseDisplay = 1u << 4, // adapter (display mode) format
    kUseBlending = 1u << 5, // alpha blending into it as a target
    kUseVertexIndex = 1u << 6, // index buffer format
};

struct FormatInfo {
    D3DFORMAT format;
    const char* name; // D3DFORMAT enumerator name without "D3DFMT_"
    unsigned bytesPerPixel; // 0 for block-compressed formats
    unsigned blockBytes; // bytes per 4 x 4 block of a compressed format, else 0
    unsigned redBits, greenBits, blueBits, alphaBits;
    unsigned depthBits, stencilBits;
    unsigned uses; // FormatUse flags
};

// The entry of a format, or nullptr for a value that is no D3DFORMAT.
const FormatInfo* FindFormat(D3DFORMAT format);

// Every format the table knows.
const FormatInfo* AllFormats(size_t* count);

// Whether the layer supports using the format that way.
bool FormatSupports(D3DFORMAT format, unsigned use);

// Bytes of one row of the format at a width (whole 4 x 4 blocks for compressed formats, rounded up
// to 4 bytes as a row of a locked surface is); 0 for a format without a size.
unsigned RowPitch(D3DFORMAT format, unsigned width);
// Rows of the format at a height (block rows for compressed formats).
unsigned RowCount(D3DFORMAT format, unsigned height);

} // namespace platform::d3d9
