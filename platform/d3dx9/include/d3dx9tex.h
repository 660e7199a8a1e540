#pragma once
// D3DX textures and surfaces: picture files (DDS, TGA, BMP, PNG) from files and memory into
// textures and surfaces, picture headers, and copies between surfaces and memory with format
// conversion, filtering and colour keys.
//
// Every function checks its arguments first (D3DERR_INVALIDCALL) and the picture's bytes next:
// bytes that are no picture it can read give D3DXERR_INVALIDDATA, and then nothing is created and
// no surface is touched.

#include <d3d9.h>

// Picture data that cannot be read.
#ifndef D3DXERR_INVALIDDATA
#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)
#endif

// "Choose for me": size from the file (rounded up to powers of two), a full mip chain, the file's
// format, the default filter.
#ifndef D3DX_DEFAULT
#define D3DX_DEFAULT ((UINT)-1)
#endif

// Filters: one of the kinds in the low byte, optionally with D3DX_FILTER_DITHER. Triangle filtering
// is done as a box filter (each target pixel the area-weighted average of the source it covers).
#define D3DX_FILTER_NONE 1
#define D3DX_FILTER_POINT 2
#define D3DX_FILTER_LINEAR 3
#define D3DX_FILTER_TRIANGLE 4
#define D3DX_FILTER_BOX 5
#define D3DX_FILTER_DITHER 0x00080000

enum D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_FORCE_DWORD = 0x7fffffff
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth; // 1
    UINT MipLevels; // the levels the file holds (DDS), else 1
    // R8G8B8 for 24-bit pictures, A8R8G8B8 for pictures with alpha, X8R8G8B8 for 32-bit pictures
    // without, DXT1/DXT3/DXT5 for compressed DDS files.
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType; // D3DRTYPE_TEXTURE
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Palettes are never used here: palette arguments are accepted and ignored.
struct PALETTEENTRY;

// Size, format and levels of a picture without decoding its pixels.
HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo);

// A texture from a picture with the defaults: each side rounded up to a power of two (and kept
// within the device's limits), a full mip chain (levels the file holds are used as they are, the
// others box-filtered), the file's format (24-bit pictures become X8R8G8B8; a format the device
// cannot sample becomes A8R8G8B8 or X8R8G8B8), D3DPOOL_MANAGED. The path may use "\" or "/".
HRESULT WINAPI D3DXCreateTextureFromFileA(
    LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, LPDIRECT3DTEXTURE9* ppTexture);
HRESULT WINAPI D3DXCreateTextureFromFileInMemory(
    LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataSize, LPDIRECT3DTEXTURE9* ppTexture);
// The same with every choice open: Width, Height and MipLevels 0 or D3DX_DEFAULT choose as above;
// Format D3DFMT_UNKNOWN takes the file's; Filter resizes level 0 from the picture (D3DX_DEFAULT:
// box with dither); the further levels are always box-filtered (MipFilter only turns dithering on
// or off); ColorKey (0xAARRGGBB, 0 for none) makes matching pixels transparent black before any
// filtering. pSrcInfo, when given, receives the picture's header.
HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData,
    UINT SrcDataSize, UINT Width, UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
    LPDIRECT3DTEXTURE9* ppTexture);

// The surface loaders put a source rectangle (null: all of the source) into a destination rectangle
// (null: the whole surface). D3DX_FILTER_NONE copies without scaling, top-left corners aligned,
// and leaves the part of the destination rectangle that the source does not cover transparent
// black; the other filters scale the source to the destination. ColorKey is 0xAARRGGBB, 0 for
// none: a key with alpha 0 matches on red, green and blue alone. Pixels that match it become
// transparent black. The destination must be lockable (a texture level or an off-screen surface).
HRESULT WINAPI D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE9 pDestSurface,
    const PALETTEENTRY* pDestPalette, const RECT* pDestRect, LPCVOID pSrcData, UINT SrcDataSize,
    const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo);
// pSrcMemory holds rows of SrcPitch bytes in SrcFormat; pSrcRect is required and must lie within the
// memory the caller gives.
HRESULT WINAPI D3DXLoadSurfaceFromMemory(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY* pDestPalette,
    const RECT* pDestRect, LPCVOID pSrcMemory, D3DFORMAT SrcFormat, UINT SrcPitch,
    const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey);
// The source may be any surface, render targets and the destination itself included.
HRESULT WINAPI D3DXLoadSurfaceFromSurface(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY* pDestPalette,
    const RECT* pDestRect, LPDIRECT3DSURFACE9 pSrcSurface, const PALETTEENTRY* pSrcPalette,
    const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey);
