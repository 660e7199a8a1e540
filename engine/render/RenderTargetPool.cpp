/*
 * One program-wide pool, registered with the device event hub while it lives, maps a size and slot
 * to a target; device loss empties the map.
 */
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

StrongHandle<RenderTarget> RenderTargetPool::Get(
    uint16_t width, uint16_t height, IDirect3DDevice9* device, uint8_t slot)
{
    // Width fills bits 0 to 15, height 16 to 31 and slot 32 to 39: 640x480 in slot 1 is 640 |
    // 480<<16 | 1<<32.
    const uint64_t key = static_cast<uint64_t>(width) | static_cast<uint64_t>(height) << 16
        | static_cast<uint64_t>(slot) << 32;
    auto found = m_targets.find(key);
    if (found == m_targets.end())
        found = m_targets
                    .emplace(key,
                        StrongHandle<RenderTarget>(new RenderTarget(width, height, device, D3DFMT_A8R8G8B8)))
                    .first;
    return found->second;
}
