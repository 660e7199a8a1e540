/*
 * Wraps one plain surface made through CreateOffscreenSurface and keeps its description beside it;
 * Release zeroes the description, so an empty wrapper reports zero width and height.
 */
#include "services/OffscreenSurface.h"

#include "services/CursorSurface.h"

HRESULT OffscreenSurface::Create(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
{
    Release();
    const HRESULT hr = CreateOffscreenSurface(&m_surface, width, height, format, pool);
    if (FAILED(hr))
        return hr;
    return m_surface->GetDesc(&m_desc);
}

void OffscreenSurface::Release()
{
    if (m_surface) {
        m_surface->Release();
        m_surface = nullptr;
    }
    m_desc = {};
}
