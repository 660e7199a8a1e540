/*
 * Gives the image code pixel views of a Direct3D 9 surface: LockedSurface locks the whole surface
 * for writing, while SurfacePixels either locks it read-only or reads a copy of its pixels. Each
 * constructor leaves Result at D3DERR_INVALIDCALL and the view empty when the description, format
 * or lock fails, and each destructor unlocks only when its constructor locked.
 */
#include "platform/d3dx9/texture/LockedSurface.h"

#include "platform/d3d9/SurfaceAccess.h"
#include "platform/d3dx9/texture/TextureFormats.h"

namespace platform::d3dx9 {

LockedSurface::LockedSurface(IDirect3DSurface9* surface) : m_surface(surface), m_result(D3DERR_INVALIDCALL)
{
    D3DSURFACE_DESC desc;
    // A null surface or an unknown format stops before locking, so m_locked stays false and the
    // destructor does nothing.
    if (!surface || FAILED(surface->GetDesc(&desc)))
        return;
    const PixelFormat format = ToPixelFormat(desc.Format);
    if (format == PixelFormat::Unknown)
        return;
    D3DLOCKED_RECT locked;
    if (FAILED(surface->LockRect(&locked, nullptr, 0)))
        return;
    m_locked = true;
    m_view = {static_cast<uint8_t*>(locked.pBits), size_t(locked.Pitch), format, desc.Width, desc.Height};
    m_result = D3D_OK;
}

LockedSurface::~LockedSurface()
{
    if (m_locked)
        m_surface->UnlockRect();
}

SurfacePixels::SurfacePixels(IDirect3DSurface9* surface, bool copy) : m_surface(surface)
{
    D3DSURFACE_DESC desc;
    if (!surface || FAILED(surface->GetDesc(&desc)))
        return;
    const PixelFormat format = ToPixelFormat(desc.Format);
    if (format == PixelFormat::Unknown)
        return;
    D3DLOCKED_RECT locked;
    // With copy set, or when the read-only lock fails, the pixels are read into m_copy instead,
    // and the view then points into m_copy for as long as this object lives.
    if (!copy && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        m_locked = true;
        m_view = {
            static_cast<const uint8_t*>(locked.pBits), size_t(locked.Pitch), format, desc.Width, desc.Height};
        m_result = D3D_OK;
        return;
    }
    UINT pitch = 0;
    if (!platform::d3d9::ReadSurfacePixels(surface, &m_copy, &pitch))
        return;
    m_view = {m_copy.data(), pitch, format, desc.Width, desc.Height};
    m_result = D3D_OK;
}

SurfacePixels::~SurfacePixels()
{
    if (m_locked)
        m_surface->UnlockRect();
}

} // namespace platform::d3dx9
