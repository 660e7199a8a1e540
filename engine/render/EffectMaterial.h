#pragma once
// The basic model material: the effect "BasicHLSL1.fx" with the diffuse texture the X material
// names and, for a "-d." texture, its "-b" normal map. The technique follows the textures (the
// shadow, no-light and falloff flags are never set in this program, but a clone copies them).

#include "engine/render/EffectRef.h"
#include "engine/render/Material.h"
#include "engine/render/TextureResource.h"

#include <string>

class EffectMaterial : public Material {
public:
    // Takes the shared handle of "BasicHLSL1.fx".
    EffectMaterial();
    ~EffectMaterial() override = default;

    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    // A new material sharing both textures, with the flags, shadow depth and device copied; its
    // technique is chosen again on its first Begin.
    Material* Clone() override;
    // Keeps the device and loads the diffuse texture the record names and its normal map; the
    // technique is chosen again.
    HRESULT InitFromMaterial(
        IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader) override;
    // Adds binormals and tangents (AddTangentFrame).
    HRESULT PrepareMesh(ID3DXMesh*& mesh) override;
    // Source-alpha blending (on with the alpha-blend flag), the technique (chosen on the first
    // Begin), the textures, then the effect's Begin and its result. E_FAIL without a loaded effect.
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT End() override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT EndPass() override;
    bool NeedsObjectBounds() override { return false; }
    bool SetObjectBounds(const BoundingBox&, const Matrix4&) override { return false; }
    void Accept(MaterialVisitor& visitor) override;

    // Texture stage 0 = the diffuse texture (the fixed-function road's draw).
    HRESULT BindDiffuseTexture(IDirect3DDevice9* device);

    // The normal map's name for a texture name holding "-d.": the name before its extension with
    // its last "-d" (any case) made "-b", then ".dds"; empty otherwise.
    static std::string BumpTextureName(const std::string& textureName);
    // The technique chosen, or null before the first Begin.
    const char* Technique() const { return m_technique; }

private:
    const char* ChooseTechnique() const;

    EffectRef m_effect;
    const char* m_technique = nullptr;
    TextureHandle m_diffuse;
    TextureHandle m_bump;
    bool m_falloff = false;
    bool m_alphaBlend = false;
    bool m_noLight = false;
    bool m_shadow = false;
    float m_shadowDepth = 0.0f;
    IDirect3DDevice9* m_device = nullptr;
};
