/*
 * Creates a single-level render-target texture in the default pool, takes its level-0 surface, and
 * releases both on destruction.
 */
#include "engine/render/RenderTarget.h"

RenderTarget::RenderTarget(UINT width, UINT height, IDirect3DDevice9* device, D3DFORMAT format)
    : m_width(width), m_height(height)
{
    if (!device)
        return;
    if (SUCCEEDED(device->CreateTexture(
            width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &m_texture, nullptr))
        && m_texture) {
        // A failed surface lookup keeps the texture but leaves Surface() null.
        if (FAILED(m_texture->GetSurfaceLevel(0, &m_surface)))
            m_surface = nullptr;
    } else {
        m_texture = nullptr;
    }
}

RenderTarget::~RenderTarget()
{
    if (m_surface)
        m_surface->Release();
    if (m_texture)
        m_texture->Release();
}
