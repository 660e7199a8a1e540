/*
 * Keeps one reference per cached effect in a map keyed by name without regard to case, and passes
 * device loss and reset on to each effect. Destroying the device forgets the pool and releases
 * every effect.
 */
#include "engine/render/EffectCache.h"

EffectCache& EffectCache::Instance()
{
    static EffectCache cache;
    return cache;
}

EffectCache::EffectCache() : m_pool(nullptr) { }

ID3DXEffect* EffectCache::Find(const std::string& name) const
{
    auto found = m_effects.find(name);
    return found == m_effects.end() ? nullptr : found->second;
}

void EffectCache::Insert(const std::string& name, ID3DXEffect* effect)
{
    // The new reference is taken before the older one is released, so storing the same effect
    // again under its own name never drops its count to zero.
    if (effect)
        effect->AddRef();
    ID3DXEffect*& slot = m_effects[name];
    ID3DXEffect* older = slot;
    slot = effect;
    if (older)
        older->Release();
}

void EffectCache::ReleaseAll()
{
    std::map<std::string, ID3DXEffect*, EffectNameLess> effects;
    // The map is emptied before any Release, so the cache already reads as empty while its effects
    // go.
    effects.swap(m_effects);
    for (auto& entry : effects) {
        if (entry.second)
            entry.second->Release();
    }
}

HRESULT EffectCache::DeviceCreated(IDirect3DDevice9*)
{
    return S_OK;
}

HRESULT EffectCache::DeviceDestroyed()
{
    m_pool = nullptr;
    ReleaseAll();
    return S_OK;
}

HRESULT EffectCache::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    HRESULT result = S_OK;
    for (auto& entry : m_effects) {
        if (entry.second)
            result = entry.second->OnResetDevice();
    }
    return result;
}

HRESULT EffectCache::DeviceLost()
{
    HRESULT result = S_OK;
    for (auto& entry : m_effects) {
        if (entry.second)
            result = entry.second->OnLostDevice();
    }
    return result;
}
