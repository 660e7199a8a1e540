#pragma once
// Base of everything a device makes: resources, declarations and state blocks.
//
// A standalone object (a texture, a buffer, a state block) starts with one reference; while the
// caller holds one it holds one on its device, so a device released too early reports the count,
// and the device lists it for Reset's checks and for reports. A contained object (a level surface,
// the back buffer, the declaration made for an FVF) starts at 0 and belongs to its container: a
// reference to it is a reference to the container, and the container frees it.

#include "platform/d3d9/RefCounted.h"

#include <d3d9.h>

#include <memory>
#include <string>

namespace platform::d3d9 {

class Device9;

// What a backend keeps for a resource (a GL texture or buffer). Freed with the resource; backends
// defer the freeing of their objects while the device is lost.
class GpuObject {
public:
    virtual ~GpuObject() = default;
};

class DeviceChild : public RefCounted {
public:
    enum class Kind { Standalone, Contained };

    Device9* OwnerDevice() const { return m_device; }
    D3DPOOL Pool() const { return m_pool; }
    bool IsContained() const { return m_kind == Kind::Contained; }
    // Whether the object blocks Reset while the caller holds it (D3DPOOL_DEFAULT resources).
    virtual bool BlocksReset() const { return m_pool == D3DPOOL_DEFAULT; }
    // A line for the report of live objects.
    virtual std::string Describe() const = 0;

protected:
    DeviceChild(Device9* device, D3DPOOL pool, Kind kind = Kind::Standalone);
    ~DeviceChild() override;

    void OnFirstPublicRef() override;
    void OnLastPublicRef() override;
    void OnLastBind() override;
    // A contained object's references go to its container: the device unless overridden.
    virtual void ContainerAddRef();
    virtual void ContainerRelease();

    HRESULT GetDeviceImpl(IDirect3DDevice9** device);

private:
    Device9* m_device;
    D3DPOOL m_pool;
    Kind m_kind;
};

} // namespace platform::d3d9
