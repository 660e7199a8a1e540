// D3DXLoadSurfaceFromFileInMemory, D3DXLoadSurfaceFromMemory and D3DXLoadSurfaceFromSurface: every
// one reads its source first and locks the destination only once the source is known to be good,
// so a refused load leaves the destination as it was. Memory that runs out (the pictures read and
// scaled are of the surface's size) is E_OUTOFMEMORY; the locks let go as the load unwinds.

#include "platform/d3dx9/image/ImageReader.h"
#include "platform/d3dx9/texture/LockedSurface.h"
#include "platform/d3dx9/texture/TextureFormats.h"

#include <d3dx9tex.h>

#include <new>

namespace platform::d3dx9 {
namespace {

ImageRect ToImageRect(const RECT& r)
{
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

HRESULT LoadInto(IDirect3DSurface9* destination, const RECT* destinationRect, const ConstPixelView& source,
    const RECT* sourceRect, DWORD filter, D3DCOLOR colourKey)
{
    PixelLoadOptions options;
    if (!DecodeFilter(filter, &options.filter, &options.dither))
        return D3DERR_INVALIDCALL;
    options.colourKey = colourKey;
    LockedSurface target(destination);
    if (FAILED(target.Result()))
        return target.Result();
    ImageRect targetRect, fromRect;
    if (destinationRect)
        targetRect = ToImageRect(*destinationRect);
    if (sourceRect)
        fromRect = ToImageRect(*sourceRect);
    if (!LoadPixels(target.View(), destinationRect ? &targetRect : nullptr, source,
            sourceRect ? &fromRect : nullptr, options))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

bool ValidFilter(DWORD filter)
{
    ResizeFilter resize;
    bool dither;
    return DecodeFilter(filter, &resize, &dither);
}

} // namespace
} // namespace platform::d3dx9

using namespace platform;
using namespace platform::d3dx9;

HRESULT WINAPI D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY*,
    const RECT* pDestRect, LPCVOID pSrcData, UINT SrcDataSize, const RECT* pSrcRect, DWORD Filter,
    D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo)
{
    if (!pDestSurface || !pSrcData || SrcDataSize == 0 || !ValidFilter(Filter))
        return D3DERR_INVALIDCALL;
    try {
        Image image;
        if (!ReadImage(pSrcData, SrcDataSize, &image))
            return D3DXERR_INVALIDDATA;
        const HRESULT result = LoadInto(pDestSurface, pDestRect, image.Stored(0), pSrcRect, Filter, ColorKey);
        if (SUCCEEDED(result) && pSrcInfo)
            *pSrcInfo = ToImageInfo(image.Info());
        return result;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT WINAPI D3DXLoadSurfaceFromMemory(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY*,
    const RECT* pDestRect, LPCVOID pSrcMemory, D3DFORMAT SrcFormat, UINT SrcPitch, const PALETTEENTRY*,
    const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey)
{
    if (!pDestSurface || !pSrcMemory || !pSrcRect || !ValidFilter(Filter))
        return D3DERR_INVALIDCALL;
    const PixelFormat format = ToPixelFormat(SrcFormat);
    if (format == PixelFormat::Unknown || pSrcRect->right <= 0 || pSrcRect->bottom <= 0)
        return D3DERR_INVALIDCALL;
    // The caller vouches for the memory up to the rectangle's far corner, and no further.
    const ConstPixelView source(static_cast<const uint8_t*>(pSrcMemory), SrcPitch, format,
        unsigned(pSrcRect->right), unsigned(pSrcRect->bottom));
    try {
        return LoadInto(pDestSurface, pDestRect, source, pSrcRect, Filter, ColorKey);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT WINAPI D3DXLoadSurfaceFromSurface(LPDIRECT3DSURFACE9 pDestSurface, const PALETTEENTRY*,
    const RECT* pDestRect, LPDIRECT3DSURFACE9 pSrcSurface, const PALETTEENTRY*, const RECT* pSrcRect,
    DWORD Filter, D3DCOLOR ColorKey)
{
    if (!pDestSurface || !pSrcSurface || !ValidFilter(Filter))
        return D3DERR_INVALIDCALL;
    try {
        SurfacePixels source(pSrcSurface, pSrcSurface == pDestSurface);
        if (FAILED(source.Result()))
            return source.Result();
        return LoadInto(pDestSurface, pDestRect, source.View(), pSrcRect, Filter, ColorKey);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
