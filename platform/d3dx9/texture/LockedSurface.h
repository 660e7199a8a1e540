#pragma once
// Surface pixels as views for the image code: a destination locked for writing, a source read
// from whatever surface it is.

#include "platform/d3dx9/image/PixelFormat.h"

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace platform::d3dx9 {

// The whole surface locked for writing, unlocked when the object goes.
class LockedSurface {
public:
    explicit LockedSurface(IDirect3DSurface9* surface);
    ~LockedSurface();
    LockedSurface(const LockedSurface&) = delete;
    LockedSurface& operator=(const LockedSurface&) = delete;

    // D3D_OK, or D3DERR_INVALIDCALL when the surface cannot be locked or its format is one the
    // loaders cannot write.
    HRESULT Result() const { return m_result; }
    const PixelView& View() const { return m_view; }

private:
    IDirect3DSurface9* m_surface;
    HRESULT m_result;
    bool m_locked = false;
    PixelView m_view;
};

// A surface's pixels for reading. Lockable surfaces are locked read-only; render targets, and a
// surface that is locked already (the destination of a copy onto itself), are copied out first.
class SurfacePixels {
public:
    explicit SurfacePixels(IDirect3DSurface9* surface, bool copy);
    ~SurfacePixels();
    SurfacePixels(const SurfacePixels&) = delete;
    SurfacePixels& operator=(const SurfacePixels&) = delete;

    // D3D_OK, or D3DERR_INVALIDCALL when the pixels cannot be read or their format is unknown here.
    HRESULT Result() const { return m_result; }
    const ConstPixelView& View() const { return m_view; }

private:
    IDirect3DSurface9* m_surface;
    HRESULT m_result = D3DERR_INVALIDCALL;
    bool m_locked = false;
    std::vector<uint8_t> m_copy;
    ConstPixelView m_view;
};

} // namespace platform::d3dx9
