#include "engine/render/RenderTargetPool.h"

#include "engine/render/DeviceEventHub.h"

RenderTargetPool& RenderTargetPool::Instance()
{
    static RenderTargetPool pool;
    return pool;
}

RenderTargetPool::RenderTargetPool()
{
    DeviceEventHub::Instance().Register(this);
}

RenderTargetPool::~RenderTargetPool()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT RenderTargetPool::DeviceLost()
{
    m_targets.clear();
    return S_OK;
}

StrongHandle<RenderTarget> RenderTargetPool::Get(uint16_t width, uint16_t height, IDirect3DDevice9* device)
{
    const uint32_t key = static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 16;
    auto found = m_targets.find(key);
    if (found == m_targets.end())
        found = m_targets
                    .emplace(key,
                        StrongHandle<RenderTarget>(new RenderTarget(width, height, device, D3DFMT_A8R8G8B8)))
                    .first;
    return found->second;
}
