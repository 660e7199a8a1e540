#pragma once
// The bridge between Direct3D's names and the image code: D3DFORMAT values and the pixel formats
// the image code converts, D3DX filter words and resize options, picture file kinds.

#include "platform/d3dx9/image/Image.h"
#include "platform/d3dx9/image/PixelLoader.h"

#include <d3dx9tex.h>

namespace platform::d3dx9 {

// The image code's format for a D3DFORMAT; Unknown for formats it cannot read or write.
PixelFormat ToPixelFormat(D3DFORMAT format);
// The D3DFORMAT of an image format (D3DFMT_UNKNOWN for Unknown).
D3DFORMAT ToD3dFormat(PixelFormat format);

D3DXIMAGE_FILEFORMAT ToFileFormat(ImageFileType type);
// The header of a picture as D3DX reports it.
D3DXIMAGE_INFO ToImageInfo(const ImageInfo& info);

// The resize filter and dithering a filter word asks for (D3DX_DEFAULT: box with dither). False for
// a word whose filter kind is none of D3DX_FILTER_NONE to D3DX_FILTER_BOX.
bool DecodeFilter(DWORD filter, ResizeFilter* resize, bool* dither);

} // namespace platform::d3dx9
