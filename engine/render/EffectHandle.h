#pragma once
// One effect file as its users share it: the name asked for and, while a device exists, the
// loaded effect. The EffectRegistry makes handles and passes the device events on to them.

#include "engine/render/DeviceResource.h"

#include <d3dx9.h>

#include <string>

class EffectHandle : public DeviceResource {
public:
    explicit EffectHandle(const std::string& name);
    ~EffectHandle() override;
    EffectHandle(const EffectHandle&) = delete;
    EffectHandle& operator=(const EffectHandle&) = delete;

    const std::string& Name() const { return m_name; }
    // The loaded effect (no reference added), null while no device exists or when loading failed.
    ID3DXEffect* Effect() const { return m_effect; }

    // Loads the effect (EffectManager::LoadWithCachePool); on failure shows the loader's message
    // and "Failed Effect" in one box and returns E_FAIL.
    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    // Releases the effect.
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

private:
    void ReleaseEffect();

    std::string m_name;
    ID3DXEffect* m_effect;
};
