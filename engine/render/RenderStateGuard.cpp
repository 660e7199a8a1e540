/*
 * Saves the device's fill mode and sets wireframe on construction; the destructor restores the
 * saved mode, and both steps are skipped when there is no device.
 */
#include "engine/render/RenderStateGuard.h"

RenderStateGuard::RenderStateGuard(IDirect3DDevice9* device) : m_device(device)
{
    if (!m_device)
        return;
    m_device->GetRenderState(D3DRS_FILLMODE, &m_saved);
    if (m_saved != D3DFILL_WIREFRAME)
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
}

RenderStateGuard::~RenderStateGuard()
{
    if (m_device && m_saved != D3DFILL_WIREFRAME)
        m_device->SetRenderState(D3DRS_FILLMODE, m_saved);
}
