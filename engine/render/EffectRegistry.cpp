/*
 * Shares one EffectHandle per name, without regard to case, and forwards each device event to
 * every handle it holds, ignoring their results.
 */
#include "engine/render/EffectRegistry.h"

EffectRegistry& EffectRegistry::Instance()
{
    static EffectRegistry registry;
    return registry;
}

EffectRegistry::EffectRegistry(DeviceEventHub& hub) : m_device(nullptr)
{
    // Registering with the hub calls DeviceCreated at once when a device is current, so m_device
    // is known before any handle is asked for.
    hub.Register(this);
}

RefPtr<EffectHandle> EffectRegistry::GetOrCreate(const char* name)
{
    const std::string key = name ? name : "";
    auto found = m_handles.find(key);
    if (found != m_handles.end())
        return found->second;
    RefPtr<EffectHandle> handle(new EffectHandle(key));
    if (m_device)
        GetImpl(handle)->DeviceCreated(m_device);
    m_handles.insert(std::make_pair(key, handle));
    return handle;
}

HRESULT EffectRegistry::DeviceCreated(IDirect3DDevice9* device)
{
    m_device = device;
    for (auto& entry : m_handles)
        GetImpl(entry.second)->DeviceCreated(device);
    return S_OK;
}

HRESULT EffectRegistry::DeviceDestroyed()
{
    m_device = nullptr;
    for (auto& entry : m_handles)
        GetImpl(entry.second)->DeviceDestroyed();
    return S_OK;
}

HRESULT EffectRegistry::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    for (auto& entry : m_handles)
        GetImpl(entry.second)->DeviceReset(device, backBuffer);
    return S_OK;
}

HRESULT EffectRegistry::DeviceLost()
{
    for (auto& entry : m_handles)
        GetImpl(entry.second)->DeviceLost();
    return S_OK;
}
