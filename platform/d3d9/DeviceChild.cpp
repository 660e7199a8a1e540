#include "platform/d3d9/DeviceChild.h"

#include "platform/d3d9/Device9.h"

namespace platform::d3d9 {

DeviceChild::DeviceChild(Device9* device, D3DPOOL pool, Kind kind)
    : RefCounted(kind == Kind::Standalone ? 1 : 0), m_device(device), m_pool(pool), m_kind(kind)
{
    if (m_kind == Kind::Standalone) {
        // Tracked first: a list that cannot grow leaves the device's count as it was.
        m_device->Track(this);
        m_device->AddRef();
    }
}

DeviceChild::~DeviceChild()
{
    if (m_kind != Kind::Standalone)
        return;
    m_device->Untrack(this);
    // Still referenced only when the object's own construction failed (out of memory): the
    // reference it was made with goes, as its release would have let it go.
    if (PublicRefs() > 0)
        m_device->Release();
}

void DeviceChild::OnFirstPublicRef()
{
    if (m_kind == Kind::Standalone)
        m_device->AddRef();
    else
        ContainerAddRef();
}

void DeviceChild::OnLastPublicRef()
{
    if (m_kind == Kind::Contained) {
        ContainerRelease();
        return;
    }
    // Releasing the device may release the device's binds on this object too (when the device
    // goes), so nothing of this object is touched after it.
    Device9* device = m_device;
    if (BindRefs() == 0)
        delete this;
    device->Release();
}

void DeviceChild::OnLastBind()
{
    if (m_kind == Kind::Standalone && PublicRefs() == 0)
        delete this;
}

void DeviceChild::ContainerAddRef()
{
    m_device->AddRef();
}

void DeviceChild::ContainerRelease()
{
    m_device->Release();
}

HRESULT DeviceChild::GetDeviceImpl(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

} // namespace platform::d3d9
