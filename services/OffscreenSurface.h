#pragma once
// An off-screen plain surface of the published device with its description (the GUI's cursor
// images).

#include <d3d9.h>

class OffscreenSurface {
public:
    OffscreenSurface() = default;
    ~OffscreenSurface() { Release(); }
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    // Releases the old surface, makes a new one and reads its description.
    HRESULT Create(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);
    void Release();

    IDirect3DSurface9* Surface() const { return m_surface; }
    const D3DSURFACE_DESC& Desc() const { return m_desc; }

private:
    IDirect3DSurface9* m_surface = nullptr;
    D3DSURFACE_DESC m_desc = {};
};
