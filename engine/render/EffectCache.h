#pragma once
// The loaded effects by resolved file name (without regard to case), one reference each, and the
// effect pool they are loaded into. The world hands over the pool at device creation and
// registers the cache with the DeviceEventHub. Loss and reset are passed on to every effect;
// destruction of the device releases them all and forgets the pool.

#include "engine/render/DeviceResource.h"
#include "engine/render/EffectNameLess.h"

#include <d3dx9.h>

#include <map>
#include <string>

class EffectCache : public DeviceResource {
public:
    static EffectCache& Instance();

    EffectCache();
    // Leaves what is still cached alone: at program exit its device may be gone.
    ~EffectCache() override = default;
    EffectCache(const EffectCache&) = delete;
    EffectCache& operator=(const EffectCache&) = delete;

    // The effect stored under name (no reference added), or null.
    ID3DXEffect* Find(const std::string& name) const;
    // Stores effect under name with a reference of its own; an older effect under that name is
    // released.
    void Insert(const std::string& name, ID3DXEffect* effect);

    // The pool effects are loaded into (not owned).
    void SetPool(ID3DXEffectPool* pool) { m_pool = pool; }
    ID3DXEffectPool* Pool() const { return m_pool; }

    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    // OnResetDevice / OnLostDevice on every effect; the result of the last one called.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

private:
    void ReleaseAll();

    std::map<std::string, ID3DXEffect*, EffectNameLess> m_effects;
    ID3DXEffectPool* m_pool;
};
