#pragma once
// One texture that can be drawn into, with its level-0 surface. It lives in the default pool, so
// it must be gone before the device is reset: its owners drop it on device loss and make it again
// at the next reset. Creation failure leaves both null.

#include <d3d9.h>

class RenderTarget {
public:
    RenderTarget(UINT width, UINT height, IDirect3DDevice9* device, D3DFORMAT format);
    // Releases the surface, then the texture.
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    IDirect3DSurface9* Surface() const { return m_surface; }
    IDirect3DTexture9* Texture() const { return m_texture; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }

private:
    IDirect3DSurface9* m_surface = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    UINT m_width;
    UINT m_height;
};
