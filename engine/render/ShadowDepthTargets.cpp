/*
 * One program-wide instance, registered with the device event hub, remakes its targets at
 * back-buffer size on each reset and drops them on loss.
 */
#include "engine/render/ShadowDepthTargets.h"

#include "engine/render/DeviceEventHub.h"

ShadowDepthTargets& ShadowDepthTargets::Instance()
{
    static ShadowDepthTargets targets;
    return targets;
}

ShadowDepthTargets::ShadowDepthTargets()
{
    DeviceEventHub::Instance().Register(this);
}

ShadowDepthTargets::~ShadowDepthTargets()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT ShadowDepthTargets::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    if (!backBuffer)
        return S_OK;
    // Assigning replaces, and so destroys, the targets made at an earlier reset.
    for (auto& target : m_targets)
        target = std::make_unique<RenderTarget>(backBuffer->Width, backBuffer->Height, device, D3DFMT_R32F);
    m_layerDepths
        = std::make_unique<RenderTarget>(backBuffer->Width, backBuffer->Height, device, D3DFMT_A32B32G32R32F);
    // Drops any earlier depth buffer before making the new one; when creation fails or there is no
    // device, DepthStencil() stays null.
    m_depthStencil.Release();
    IDirect3DSurface9* depth = nullptr;
    if (device
        && SUCCEEDED(device->CreateDepthStencilSurface(backBuffer->Width, backBuffer->Height, D3DFMT_D24S8,
            D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr)))
        m_depthStencil.Attach(depth);
    return S_OK;
}

HRESULT ShadowDepthTargets::DeviceLost()
{
    for (auto& target : m_targets)
        target.reset();
    m_layerDepths.reset();
    m_depthStencil.Release();
    return S_OK;
}

bool ShadowDepthTargets::Complete() const
{
    // The layer-depth image is not required here.
    return m_targets[0] && m_targets[0]->Surface() && m_targets[1] && m_targets[1]->Surface()
        && m_depthStencil;
}
