/*
 * Drives the shared "BasicHLSL1.fx" effect for one model material. InitFromMaterial loads the
 * diffuse texture and its derived normal map. Begin sets blending, picks and keeps a technique
 * from the flags and textures, binds the textures and starts the effect; BeginPass, EndPass and
 * End forward to that effect. The device pointer kept by the device events and InitFromMaterial
 * serves only render states and stage 0. Every effect call goes through the handle, which holds no
 * effect while no device exists.
 */
#include "engine/render/EffectMaterial.h"

#include "engine/render/MaterialRecord.h"
#include "engine/render/MaterialVisitor.h"
#include "engine/render/TangentFrame.h"
#include "engine/render/TextureLoader.h"

#include <strings.h>

EffectMaterial::EffectMaterial() : m_effect("BasicHLSL1.fx") { }

HRESULT EffectMaterial::DeviceCreated(IDirect3DDevice9* device)
{
    m_device = device;
    return S_OK;
}

HRESULT EffectMaterial::DeviceDestroyed()
{
    m_device = nullptr;
    return S_OK;
}

HRESULT EffectMaterial::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    return S_OK;
}

HRESULT EffectMaterial::DeviceLost()
{
    return S_OK;
}

Material* EffectMaterial::Clone()
{
    // The new material takes the shared handle in its constructor. Its technique stays null and is
    // chosen again on its first Begin.
    auto* copy = new EffectMaterial;
    copy->m_diffuse = m_diffuse;
    copy->m_bump = m_bump;
    copy->m_falloff = m_falloff;
    copy->m_alphaBlend = m_alphaBlend;
    copy->m_noLight = m_noLight;
    copy->m_shadow = m_shadow;
    copy->m_shadowDepth = m_shadowDepth;
    copy->m_device = m_device;
    return copy;
}

std::string EffectMaterial::BumpTextureName(const std::string& textureName)
{
    if (textureName.find("-d.") == std::string::npos)
        return std::string();
    std::string stem = textureName.substr(0, textureName.rfind('.'));
    // Walks back from the end to find the last "-d" of either case. Example: "fish-d.tga" gives
    // stem "fish-d", index 4 matches, and the result is "fish-b.dds".
    for (size_t i = stem.size(); i-- > 0;) {
        if (i + 1 < stem.size() && stem[i] == '-' && (stem[i + 1] == 'd' || stem[i + 1] == 'D')) {
            stem[i + 1] = 'b';
            break;
        }
    }
    return stem + ".dds";
}

HRESULT EffectMaterial::InitFromMaterial(
    IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader)
{
    m_device = device;
    const std::string bump = BumpTextureName(record.textureName);
    m_diffuse
        = record.textureName.empty() ? TextureHandle() : loader.Load(record.textureName.c_str(), device);
    m_bump = bump.empty() ? TextureHandle() : loader.Load(bump.c_str(), device);
    // Clearing the technique makes the next Begin choose it from the newly loaded textures.
    m_technique = nullptr;
    return S_OK;
}

HRESULT EffectMaterial::PrepareMesh(ID3DXMesh*& mesh)
{
    return AddTangentFrame(mesh);
}

const char* EffectMaterial::ChooseTechnique() const
{
    if (m_shadow)
        return "RenderShadow";
    if (m_noLight)
        return "RenderNoLight";
    if (m_bump.GetTexture())
        return m_falloff ? "RenderBumpWithFalloff" : "RenderBump";
    if (m_diffuse.GetTexture())
        return "RenderDiffuse";
    return "RenderNoTexture";
}

HRESULT EffectMaterial::Begin(UINT* passes, DWORD flags)
{
    if (m_device) {
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, m_alphaBlend ? TRUE : FALSE);
    }
    if (!m_technique)
        m_technique = ChooseTechnique();
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect)
        return E_FAIL;
    effect->SetTechnique(m_technique);
    if (m_shadow)
        effect->SetValue("g_f_vs_ShadowDepth", &m_shadowDepth, sizeof(m_shadowDepth));
    // The effect is shared: a texture not set here would be the last fish's.
    IDirect3DTexture9* diffuse = m_diffuse.GetTexture();
    effect->SetTexture("diffuseTexture", diffuse);
    // A normal map is bound only alongside a diffuse texture.
    effect->SetTexture("normalMap", diffuse ? m_bump.GetTexture() : nullptr);
    if (diffuse && m_device)
        m_device->SetTexture(0, diffuse);
    return effect->Begin(passes, flags);
}

HRESULT EffectMaterial::End()
{
    // End, BeginPass and EndPass return E_FAIL without a loaded effect, the same result as a Begin
    // that had no effect.
    ID3DXEffect* effect = m_effect.Effect();
    return effect ? effect->End() : E_FAIL;
}

HRESULT EffectMaterial::BeginPass(UINT pass)
{
    ID3DXEffect* effect = m_effect.Effect();
    return effect ? effect->BeginPass(pass) : E_FAIL;
}

HRESULT EffectMaterial::EndPass()
{
    ID3DXEffect* effect = m_effect.Effect();
    return effect ? effect->EndPass() : E_FAIL;
}

void EffectMaterial::Accept(MaterialVisitor& visitor)
{
    visitor.VisitEffectMaterial(*this);
}

HRESULT EffectMaterial::BindDiffuseTexture(IDirect3DDevice9* device)
{
    return device ? device->SetTexture(0, m_diffuse.GetTexture()) : E_FAIL;
}
