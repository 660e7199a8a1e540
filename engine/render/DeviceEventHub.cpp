#include "engine/render/DeviceEventHub.h"

namespace {

// Keeps the last failure of a fan-out.
void Merge(HRESULT result, HRESULT* total)
{
    if (FAILED(result))
        *total = result;
}

} // namespace

DeviceEventHub& DeviceEventHub::Instance()
{
    static DeviceEventHub hub;
    return hub;
}

DeviceEventHub::DeviceEventHub() : m_device(nullptr), m_backBuffer() { }

void DeviceEventHub::Register(DeviceResource* resource)
{
    if (!resource)
        return;
    if (m_device) {
        resource->DeviceCreated(m_device);
        resource->DeviceReset(m_device, &m_backBuffer);
    }
    m_lists.created.push_back(resource);
    m_lists.reset.push_back(resource);
}

HRESULT DeviceEventHub::DeviceCreated(IDirect3DDevice9* device)
{
    m_device = device;
    m_backBuffer = D3DSURFACE_DESC();
    IDirect3DSurface9* target = nullptr;
    if (device && SUCCEEDED(device->GetRenderTarget(0, &target)) && target) {
        target->GetDesc(&m_backBuffer);
        target->Release();
    }
    HRESULT total = S_OK;
    // By index up to the count at the start: a listener may register others while it is called.
    const size_t count = m_lists.created.size();
    for (size_t i = 0; i < count; ++i)
        Merge(m_lists.created[i]->DeviceCreated(device), &total);
    return total;
}

HRESULT DeviceEventHub::DeviceDestroyed()
{
    m_device = nullptr;
    HRESULT total = S_OK;
    const size_t count = m_lists.created.size();
    for (size_t i = 0; i < count; ++i)
        Merge(m_lists.created[i]->DeviceDestroyed(), &total);
    return total;
}

HRESULT DeviceEventHub::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    if (backBuffer)
        m_backBuffer = *backBuffer;
    HRESULT total = S_OK;
    const size_t count = m_lists.reset.size();
    for (size_t i = 0; i < count; ++i)
        Merge(m_lists.reset[i]->DeviceReset(device, backBuffer), &total);
    return total;
}

HRESULT DeviceEventHub::DeviceLost()
{
    HRESULT total = S_OK;
    const size_t count = m_lists.reset.size();
    for (size_t i = 0; i < count; ++i)
        Merge(m_lists.reset[i]->DeviceLost(), &total);
    return total;
}
