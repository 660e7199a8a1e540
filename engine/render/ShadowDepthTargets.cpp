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
    for (auto& target : m_targets)
        target = std::make_unique<RenderTarget>(backBuffer->Width, backBuffer->Height, device, D3DFMT_R32F);
    return S_OK;
}

HRESULT ShadowDepthTargets::DeviceLost()
{
    for (auto& target : m_targets)
        target.reset();
    return S_OK;
}

bool ShadowDepthTargets::Complete() const
{
    return m_targets[0] && m_targets[0]->Surface() && m_targets[1] && m_targets[1]->Surface();
}
