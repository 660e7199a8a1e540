#include "engine/render/EffectHandle.h"

#include "engine/render/EffectManager.h"
#include "engine/render/ErrorReporter.h"

EffectHandle::EffectHandle(const std::string& name) : m_name(name), m_effect(nullptr) { }

EffectHandle::~EffectHandle()
{
    ReleaseEffect();
}

void EffectHandle::ReleaseEffect()
{
    if (m_effect) {
        ID3DXEffect* effect = m_effect;
        m_effect = nullptr;
        effect->Release();
    }
}

HRESULT EffectHandle::DeviceCreated(IDirect3DDevice9* device)
{
    // A handle that still holds an effect (a creation without destruction before) lets it go
    // rather than losing its reference.
    ReleaseEffect();
    // The loader's message and the handle's are one failure: one box says both.
    std::string failure;
    m_effect = EffectManager::Instance().LoadWithCachePool(device, m_name.c_str(), &failure);
    if (!m_effect) {
        ErrorReporter::Instance().Show((failure + "Failed Effect").c_str());
        return E_FAIL;
    }
    return S_OK;
}

HRESULT EffectHandle::DeviceDestroyed()
{
    ReleaseEffect();
    return S_OK;
}

HRESULT EffectHandle::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    return S_OK;
}

HRESULT EffectHandle::DeviceLost()
{
    return S_OK;
}
