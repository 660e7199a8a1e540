/*
 * Translates between Direct3D's names and the image code's. A table of D3DFORMAT and PixelFormat
 * pairs is searched linearly in either direction. A switch maps picture file kinds to
 * D3DXIMAGE_FILEFORMAT, and ToImageInfo builds a D3DX header from both. DecodeFilter splits a D3DX
 * filter word into a resize filter and a dither flag. Formats outside the table come back as
 * Unknown or D3DFMT_UNKNOWN, which the surface and texture loaders treat as a format they cannot
 * use.
 */
#include "platform/d3dx9/texture/TextureFormats.h"

namespace platform::d3dx9 {
namespace {

struct FormatPair {
    D3DFORMAT d3d;
    PixelFormat image;
};

// Each format appears once on each side, so the two linear searches undo each other for all eleven
// pairs; any other format has no partner.
const FormatPair kFormats[] = {
    {D3DFMT_R8G8B8, PixelFormat::R8G8B8},
    {D3DFMT_A8R8G8B8, PixelFormat::A8R8G8B8},
    {D3DFMT_X8R8G8B8, PixelFormat::X8R8G8B8},
    {D3DFMT_R5G6B5, PixelFormat::R5G6B5},
    {D3DFMT_X1R5G5B5, PixelFormat::X1R5G5B5},
    {D3DFMT_A1R5G5B5, PixelFormat::A1R5G5B5},
    {D3DFMT_A4R4G4B4, PixelFormat::A4R4G4B4},
    {D3DFMT_R32F, PixelFormat::R32F},
    {D3DFMT_DXT1, PixelFormat::DXT1},
    {D3DFMT_DXT3, PixelFormat::DXT3},
    {D3DFMT_DXT5, PixelFormat::DXT5},
};

// The low byte of a filter word picks the filter kind, and the bits above it are flags. Only
// D3DX_FILTER_DITHER among those flags is read; any other flag is accepted and has no effect.
constexpr DWORD kFilterKindMask = 0xFF;

} // namespace

PixelFormat ToPixelFormat(D3DFORMAT format)
{
    for (const FormatPair& pair : kFormats)
        if (pair.d3d == format)
            return pair.image;
    return PixelFormat::Unknown;
}

D3DFORMAT ToD3dFormat(PixelFormat format)
{
    for (const FormatPair& pair : kFormats)
        if (pair.image == format)
            return pair.d3d;
    return D3DFMT_UNKNOWN;
}

D3DXIMAGE_FILEFORMAT ToFileFormat(ImageFileType type)
{
    switch (type) {
    case ImageFileType::Bmp:
        return D3DXIFF_BMP;
    case ImageFileType::Tga:
        return D3DXIFF_TGA;
    case ImageFileType::Png:
        return D3DXIFF_PNG;
    case ImageFileType::Dds:
        return D3DXIFF_DDS;
    }
    // Reached only for a value outside the four enumerators, which falls back to BMP.
    return D3DXIFF_BMP;
}

D3DXIMAGE_INFO ToImageInfo(const ImageInfo& info)
{
    D3DXIMAGE_INFO out;
    out.Width = info.width;
    out.Height = info.height;
    // Depth 1 and a texture resource type are reported for every picture, whatever its file kind.
    out.Depth = 1;
    out.MipLevels = info.mipLevels;
    out.Format = ToD3dFormat(info.format);
    out.ResourceType = D3DRTYPE_TEXTURE;
    out.ImageFileFormat = ToFileFormat(info.fileType);
    return out;
}

bool DecodeFilter(DWORD filter, ResizeFilter* resize, bool* dither)
{
    // D3DX_DEFAULT has every bit set, so masking it directly would give 0xFF, which matches no
    // case and would be refused. Replacing it first turns it into triangle with dither, which the
    // switch then maps to Box.
    if (filter == D3DX_DEFAULT)
        filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
    switch (filter & kFilterKindMask) {
    case D3DX_FILTER_NONE:
        *resize = ResizeFilter::None;
        break;
    case D3DX_FILTER_POINT:
        *resize = ResizeFilter::Point;
        break;
    case D3DX_FILTER_LINEAR:
        *resize = ResizeFilter::Linear;
        break;
    // Triangle and box both give the box resize.
    case D3DX_FILTER_TRIANGLE:
    case D3DX_FILTER_BOX:
        *resize = ResizeFilter::Box;
        break;
    default:
        return false;
    }
    *dither = (filter & D3DX_FILTER_DITHER) != 0;
    return true;
}

} // namespace platform::d3dx9
