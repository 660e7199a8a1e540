/*
 * Drives the shared Lightmap.fx for one lightmapped fish. InitFromMaterial loads the fish's
 * textures once. Each Begin pushes that fish's switches, its shift and pulse at the scene clock's
 * time, the blend states and its textures into the effect, then calls the effect's own Begin. End
 * and the pass calls forward to the effect and fail when it did not load. The device kept from
 * DeviceCreated is used only for the blend states.
 */
#include "engine/render/FishLightmapPass.h"

#include "engine/io/SceneClock.h"
#include "engine/render/LayerTextureNames.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MaterialVisitor.h"
#include "engine/render/TangentFrame.h"
#include "engine/render/TextureLoader.h"

namespace {

// Parameter names of lightmaps 1 to 3, indexed by their bit in m_bits.
const char* const kLightmapNames[3] = {"lightMap1", "lightMap2", "lightMap3"};

} // namespace

FishLightmapPass::FishLightmapPass()
    : m_effect("Lightmap.fx"), m_pulsePhase(RandomPhase()), m_shiftPhase(RandomPhase())
{
}

HRESULT FishLightmapPass::DeviceCreated(IDirect3DDevice9* device)
{
    m_device = device;
    return S_OK;
}

HRESULT FishLightmapPass::DeviceDestroyed()
{
    m_device = nullptr;
    return S_OK;
}

HRESULT FishLightmapPass::InitFromMaterial(
    IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader)
{
    const std::string& name = record.textureName;
    const std::string bump = LayerTextureNames::Bump(name);
    // A texture whose name comes out empty stays an empty handle, and no load is tried.
    m_diffuse = name.empty() ? TextureHandle() : loader.Load(name.c_str(), device);
    m_bump = bump.empty() ? TextureHandle() : loader.Load(bump.c_str(), device);
    // Bit i is set only when lightmap i + 1 actually loaded: with only -L1 and -L3 present, m_bits
    // is 0b101 = 5.
    m_bits = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string lightmap = LayerTextureNames::Lightmap(name, i + 1);
        m_lightmaps[i] = lightmap.empty() ? TextureHandle() : loader.Load(lightmap.c_str(), device);
        if (m_lightmaps[i].GetTexture())
            m_bits |= 1 << i;
    }
    return S_OK;
}

HRESULT FishLightmapPass::PrepareMesh(ID3DXMesh*& mesh)
{
    return AddTangentFrame(mesh);
}

HRESULT FishLightmapPass::Begin(UINT* passes, DWORD flags)
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect) {
        // The pass count is zeroed, so a caller looping over the passes draws nothing.
        if (passes)
            *passes = 0;
        return E_FAIL;
    }
    // One time value feeds both the shift and the pulse, each offset by this fish's own phase.
    const double t = SceneClock::Instance().GetTime();
    effect->SetBool("g_bUsingFalloff", m_falloff);
    const bool bump = m_bump.GetTexture() != nullptr;
    effect->SetBool("g_bUsingBump", bump);
    effect->SetFloat("shiftY", m_light.Shift(t, m_shiftPhase));
    const INT bits = m_bits;
    effect->SetValue("g_iFishTechType", &bits, sizeof bits);
    // Without a normal map the fish needs no tangent frame: the same picture with less to carry
    // from each vertex, which a layered fish pays for in each of its draws.
    if (m_layersAtOnce)
        effect->SetTechnique(bump ? "RenderFishLightmapLayers" : "RenderFishLightmapFlatLayers");
    else
        effect->SetTechnique(bump ? "RenderFishLightmap" : "RenderFishLightmapFlat");
    if (m_device) {
        // The blend factors are set on every Begin, but blending is switched on only when the
        // alpha-blend flag is set.
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, m_alphaBlend ? TRUE : FALSE);
    }
    // The effect is shared: a texture not set here would be the last fish's.
    effect->SetTexture("diffuseTexture", m_diffuse.GetTexture());
    // The normal map is bound only alongside a diffuse texture; without one it is cleared.
    effect->SetTexture("normalMap", m_diffuse.GetTexture() ? m_bump.GetTexture() : nullptr);
    const float pulse = m_light.Pulse(t, m_pulsePhase);
    // lightParam's eight floats are 1, base, the current pulse, base, and then four ones.
    const float light[8] = {1.0f, m_light.base, pulse, m_light.base, 1.0f, 1.0f, 1.0f, 1.0f};
    effect->SetValue("lightParam", light, sizeof light);
    // Only lightmaps that loaded are bound, following the same bits sent as g_iFishTechType.
    for (int i = 0; i < 3; ++i) {
        if (m_bits & (1 << i))
            effect->SetTexture(kLightmapNames[i], m_lightmaps[i].GetTexture());
    }
    return effect->Begin(passes, flags);
}

HRESULT FishLightmapPass::End()
{
    ID3DXEffect* effect = m_effect.Effect();
    return effect ? effect->End() : E_FAIL;
}

HRESULT FishLightmapPass::BeginPass(UINT pass)
{
    ID3DXEffect* effect = m_effect.Effect();
    return effect ? effect->BeginPass(pass) : E_FAIL;
}

HRESULT FishLightmapPass::EndPass()
{
    ID3DXEffect* effect = m_effect.Effect();
    return effect ? effect->EndPass() : E_FAIL;
}

bool FishLightmapPass::FillLayersAtOnce(bool atOnce)
{
    ID3DXEffect* effect = m_effect.Effect();
    // Layers are drawn at once only when asked for and when both layer techniques validate on this
    // device, so Begin never picks a technique the device cannot run. The return value tells the
    // caller which way the fish will draw.
    m_layersAtOnce = atOnce && effect && SUCCEEDED(effect->ValidateTechnique("RenderFishLightmapLayers"))
        && SUCCEEDED(effect->ValidateTechnique("RenderFishLightmapFlatLayers"));
    return m_layersAtOnce;
}

void FishLightmapPass::Accept(MaterialVisitor& visitor)
{
    visitor.VisitFishLightmapPass(*this);
}
