#pragma once
// The lightmapped fish ("Lightmap.fx", technique "RenderFishLightmap"): the fish drawn straight
// into the frame with its diffuse texture, its normal map when it has one and up to three
// lightmaps named after the diffuse texture, which shift over the body and glow under a slowly
// pulsing light. Every fish draws its own pulse and shift phase, so fish of one species pulse out
// of step.

#include "engine/render/EffectRef.h"
#include "engine/render/LightParameters.h"
#include "engine/render/Material.h"
#include "engine/render/TextureResource.h"

class FishLightmapPass : public Material {
public:
    // Random pulse and shift phases.
    FishLightmapPass();
    ~FishLightmapPass() override = default;

    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return S_OK; }
    HRESULT DeviceLost() override { return S_OK; }

    Material* Clone() override { return nullptr; }
    // The diffuse texture, its "-b" normal map and its lightmaps "-L1" .. "-L3" (bits 1, 2, 4 for
    // those that load).
    HRESULT InitFromMaterial(
        IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader) override;
    // Adds binormals and tangents.
    HRESULT PrepareMesh(ID3DXMesh*& mesh) override;
    // The bump and falloff switches, the shift and pulse of the scene clock's time, the lightmap
    // bits, source-alpha blending (on with the alpha-blend flag), the textures; then the effect's
    // Begin.
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT End() override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT EndPass() override;
    bool NeedsObjectBounds() override { return false; }
    bool SetObjectBounds(const BoundingBox&, const Matrix4&) override { return false; }
    void Accept(MaterialVisitor& visitor) override;
    bool FillLayersAtOnce(bool atOnce) override;

    void SetLightParameters(const LightParameters& light) { m_light = light; }
    void SetAlphaBlend(bool on) { m_alphaBlend = on; }
    void SetFalloff(bool on) { m_falloff = on; }

    int LightmapBits() const { return m_bits; }
    const LightParameters& Light() const { return m_light; }
    float PulsePhase() const { return m_pulsePhase; }
    float ShiftPhase() const { return m_shiftPhase; }
    bool AlphaBlend() const { return m_alphaBlend; }
    bool Falloff() const { return m_falloff; }

private:
    EffectRef m_effect;
    TextureHandle m_diffuse;
    TextureHandle m_bump;
    int m_bits = 0;
    TextureHandle m_lightmaps[3];
    bool m_falloff = false;
    bool m_alphaBlend = false;
    bool m_layersAtOnce = false;
    IDirect3DDevice9* m_device = nullptr;
    LightParameters m_light;
    float m_pulsePhase;
    float m_shiftPhase;
};
