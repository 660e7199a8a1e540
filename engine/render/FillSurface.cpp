/*
 * Fills a surface with one colour by writing that colour into a 1 x 1 scratch surface and letting
 * D3DX stretch and convert the pixel over the whole target.
 */
#include "engine/render/FillSurface.h"

#include <d3dx9.h>

HRESULT FillSurfaceWithColour(IDirect3DSurface9* surface, D3DCOLOR colour)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    // The surface's own device, so that a surface of any device can be filled.
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = surface->GetDevice(&device);
    if (FAILED(hr))
        return hr;
    IDirect3DSurface9* source = nullptr;
    hr = device->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &source, nullptr);
    // The device reference from GetDevice is dropped as soon as the scratch surface is made,
    // whether or not that succeeded.
    device->Release();
    if (FAILED(hr))
        return hr;
    D3DLOCKED_RECT locked;
    hr = source->LockRect(&locked, nullptr, 0);
    if (SUCCEEDED(hr)) {
        *static_cast<D3DCOLOR*>(locked.pBits) = colour;
        source->UnlockRect();
        // Null rectangles take the whole of both surfaces, so the single pixel covers the target
        // in its own format.
        hr = D3DXLoadSurfaceFromSurface(surface, nullptr, nullptr, source, nullptr, nullptr, D3DX_DEFAULT, 0);
    }
    source->Release();
    return hr;
}
