#pragma once
// Every effect handle of the program by name (without regard to case), so that all users of one
// file share one handle. Handles live until the registry goes at program exit. The registry
// registers itself with the DeviceEventHub and passes every device event on to its handles; a
// handle made while a device exists loads its effect at once.

#include "engine/math/RefPtr.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectHandle.h"
#include "engine/render/EffectNameLess.h"

#include <loki/AssocVector.h>

#include <string>

class EffectRegistry : public DeviceResource {
public:
    static EffectRegistry& Instance();

    // Registers with hub (the program's hub unless a test gives its own).
    explicit EffectRegistry(DeviceEventHub& hub = DeviceEventHub::Instance());
    EffectRegistry(const EffectRegistry&) = delete;
    EffectRegistry& operator=(const EffectRegistry&) = delete;

    // The handle for name, made (and loaded when a device is known) on the first request.
    RefPtr<EffectHandle> GetOrCreate(const char* name);

    // Always S_OK: a handle that fails has shown its message.
    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

private:
    Loki::AssocVector<std::string, RefPtr<EffectHandle>, EffectNameLess> m_handles;
    IDirect3DDevice9* m_device;
};
