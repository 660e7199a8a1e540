/*
 * Saves the device's cull mode and forces D3DCULL_CW for as long as the guard lives.
 */
#include "engine/render/CullModeGuard.h"

CullModeGuard::CullModeGuard(IDirect3DDevice9* device) : m_device(device)
{
    if (!m_device)
        return;
    m_device->GetRenderState(D3DRS_CULLMODE, &m_saved);
    if (m_saved != D3DCULL_CW)
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}

CullModeGuard::~CullModeGuard()
{
    // m_saved keeps its D3DCULL_CW default when there is no device or the mode was already
    // clockwise, and then nothing is written back.
    if (m_device && m_saved != D3DCULL_CW)
        m_device->SetRenderState(D3DRS_CULLMODE, m_saved);
}
