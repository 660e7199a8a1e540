/*
 * A fixed table gives each D3DFORMAT the layer stores its GL internal format, its upload format
 * and type, a sampling swizzle and its compressed, depth and stencil flags, and FindGlFormat looks
 * a format up in it. Rows for compressed and depth formats have format and type 0 and the identity
 * swizzle {R, G, B, A}, so callers take pixel layout only from colour rows.
 */
#include "platform/d3d9/gl/GlFormats.h"

namespace platform::d3d9 {

namespace {

struct Entry {
    D3DFORMAT format;
    GlFormat gl;
};

// Short names for swizzle sources keep each row on a line; O and Z make a channel read a constant
// 1 or 0 instead of stored data.
constexpr GLint R = GL_RED;
constexpr GLint G = GL_GREEN;
constexpr GLint B = GL_BLUE;
constexpr GLint A = GL_ALPHA;
constexpr GLint O = GL_ONE;
constexpr GLint Z = GL_ZERO;

// Each D3DFORMAT appears once; DXT2 and DXT4 share the GL formats of DXT3 and DXT5. For example,
// A8 stores one byte in red and swizzles {Z, Z, Z, R}, so sampling gives (0, 0, 0, a). A8L8 puts
// luminance in red and alpha in green, so sampling gives (l, l, l, a). X8R8G8B8 has the same bytes
// as A8R8G8B8, but O forces alpha to 1.
const Entry kEntries[] = {
    {D3DFMT_A8R8G8B8, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, A}, false, false, false}},
    {D3DFMT_X8R8G8B8, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, O}, false, false, false}},
    {D3DFMT_A8B8G8R8, {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {R, G, B, A}, false, false, false}},
    {D3DFMT_X8B8G8R8, {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {R, G, B, O}, false, false, false}},
    {D3DFMT_R5G6B5, {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {R, G, B, O}, false, false, false}},
    {D3DFMT_X1R5G5B5,
        {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, O}, false, false, false}},
    {D3DFMT_A1R5G5B5,
        {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, A}, false, false, false}},
    {D3DFMT_A4R4G4B4, {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {R, G, B, A}, false, false, false}},
    {D3DFMT_X4R4G4B4, {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {R, G, B, O}, false, false, false}},
    {D3DFMT_A2B10G10R10,
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, {R, G, B, A}, false, false, false}},
    {D3DFMT_A2R10G10B10,
        {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, {R, G, B, A}, false, false, false}},
    {D3DFMT_A16B16G16R16, {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {R, G, B, A}, false, false, false}},
    {D3DFMT_G16R16, {GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {R, G, O, O}, false, false, false}},
    {D3DFMT_A8, {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {Z, Z, Z, R}, false, false, false}},
    {D3DFMT_L8, {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {R, R, R, O}, false, false, false}},
    {D3DFMT_A8L8, {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {R, R, R, G}, false, false, false}},
    {D3DFMT_R16F, {GL_R16F, GL_RED, GL_HALF_FLOAT, {R, O, O, O}, false, false, false}},
    {D3DFMT_G16R16F, {GL_RG16F, GL_RG, GL_HALF_FLOAT, {R, G, O, O}, false, false, false}},
    {D3DFMT_A16B16G16R16F, {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {R, G, B, A}, false, false, false}},
    {D3DFMT_R32F, {GL_R32F, GL_RED, GL_FLOAT, {R, O, O, O}, false, false, false}},
    {D3DFMT_G32R32F, {GL_RG32F, GL_RG, GL_FLOAT, {R, G, O, O}, false, false, false}},
    {D3DFMT_A32B32G32R32F, {GL_RGBA32F, GL_RGBA, GL_FLOAT, {R, G, B, A}, false, false, false}},
    {D3DFMT_DXT1, {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {R, G, B, A}, true, false, false}},
    {D3DFMT_DXT2, {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {R, G, B, A}, true, false, false}},
    {D3DFMT_DXT3, {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {R, G, B, A}, true, false, false}},
    {D3DFMT_DXT4, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {R, G, B, A}, true, false, false}},
    {D3DFMT_DXT5, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {R, G, B, A}, true, false, false}},
    {D3DFMT_D16, {GL_DEPTH_COMPONENT16, 0, 0, {R, G, B, A}, false, true, false}},
    {D3DFMT_D24X8, {GL_DEPTH_COMPONENT24, 0, 0, {R, G, B, A}, false, true, false}},
    {D3DFMT_D24S8, {GL_DEPTH24_STENCIL8, 0, 0, {R, G, B, A}, false, true, true}},
    {D3DFMT_D32, {GL_DEPTH_COMPONENT32F, 0, 0, {R, G, B, A}, false, true, false}},
    {D3DFMT_D24FS8, {GL_DEPTH32F_STENCIL8, 0, 0, {R, G, B, A}, false, true, true}},
};

} // namespace

// Linear scan over the table, returning the first match; the pointer refers to static storage and
// stays valid for the whole run, and any format not listed gives nullptr.
const GlFormat* FindGlFormat(D3DFORMAT format)
{
    for (const Entry& entry : kEntries) {
        if (entry.format == format)
            return &entry.gl;
    }
    return nullptr;
}

} // namespace platform::d3d9
