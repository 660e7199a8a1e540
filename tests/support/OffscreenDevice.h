#pragma once
// Devices drawing offscreen, for tests and benchmarks: windowed devices made for a window handle
// the window layer does not know, so they need no window. Header-only, so the benchmarks can use
// it without the test libraries.

#include "platform/d3d9/SurfaceAccess.h"

#include <d3d9.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tmtest {

// A window handle the window layer does not know: a device made for it draws offscreen.
inline HWND OffscreenWindow()
{
    return reinterpret_cast<HWND>(0x7e57);
}

// Windowed parameters of one width x height back buffer of format, with a D24S8 depth buffer when
// depth is set, presenting at once.
inline D3DPRESENT_PARAMETERS OffscreenParameters(
    UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8, bool depth = true)
{
    D3DPRESENT_PARAMETERS params = {};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = format;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    if (depth) {
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
    }
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    params.hDeviceWindow = OffscreenWindow();
    return params;
}

// A device of the default adapter for params' window.
inline HRESULT CreateOffscreenDevice(IDirect3D9* d3d, D3DPRESENT_PARAMETERS* params,
    IDirect3DDevice9** device, DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING)
{
    return d3d->CreateDevice(
        D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, params->hDeviceWindow, flags, params, device);
}

// The back buffer's pixels in its own format, *pitch bytes a row, and its description; reading
// them waits for everything drawn so far. False when they cannot be read.
inline bool ReadBackBuffer(
    IDirect3DDevice9* device, std::vector<uint8_t>* pixels, UINT* pitch, D3DSURFACE_DESC* desc = nullptr)
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return false;
    if (desc)
        backBuffer->GetDesc(desc);
    const bool read = platform::d3d9::ReadSurfacePixels(backBuffer, pixels, pitch);
    backBuffer->Release();
    return read;
}

// Waits for everything the device has drawn so far (reading its back buffer does).
inline void WaitForDrawing(IDirect3DDevice9* device)
{
    std::vector<uint8_t> pixels;
    UINT pitch = 0;
    ReadBackBuffer(device, &pixels, &pitch);
}

// The description of the default adapter (the renderer that draws), or "" without one.
inline std::string RendererName()
{
    std::string name;
    if (IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION)) {
        D3DADAPTER_IDENTIFIER9 identifier;
        if (SUCCEEDED(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier)))
            name = identifier.Description;
        d3d->Release();
    }
    return name;
}

// The share of the pixels of a 32-bit back buffer whose colour (alpha aside) is not colour: how
// much was drawn over a clear to it. 0 when they cannot be read.
inline double ShareDrawnOver(IDirect3DDevice9* device, D3DCOLOR colour)
{
    std::vector<uint8_t> pixels;
    UINT pitch = 0;
    D3DSURFACE_DESC desc = {};
    if (!ReadBackBuffer(device, &pixels, &pitch, &desc) || desc.Width == 0 || desc.Height == 0)
        return 0;
    size_t drawn = 0;
    for (UINT y = 0; y < desc.Height; ++y) {
        for (UINT x = 0; x < desc.Width; ++x) {
            uint32_t p;
            std::memcpy(&p, pixels.data() + static_cast<size_t>(y) * pitch + x * 4, 4);
            drawn += (p & 0xFFFFFF) != (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return static_cast<double>(drawn) / (static_cast<double>(desc.Width) * desc.Height);
}

} // namespace tmtest
