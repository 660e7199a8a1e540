#pragma once
// The richest fish material. Pass 0 draws the fish into the frame with "BasicHLSL1.fx"; pass 1
// draws it again with its LightmapEffect into the half-size lightmap images of FishTargetPair. At
// End both images are blurred by the bloom chain into RenderTargetPair, and the sharp and blurred
// images are added over the fish's part of the frame under a pulsing light ("AddQuadLightmap4", or
// "AddQuadLightmap2" for the sharp images alone without blur).
//
// The frame's target is kept once per Begin and is the target again at End, also when the passes
// alternate (a node that drew pass 0 and pass 1 per subset): the base draw always goes to the
// frame, and the lightmap images are cleared once per Begin.

#include "engine/render/EffectRef.h"
#include "engine/render/LightParameters.h"
#include "engine/render/LightmapEffect.h"
#include "engine/render/Material.h"
#include "engine/render/PixelRect.h"
#include "engine/render/PostFilterChain.h"
#include "engine/render/TargetQuad.h"
#include "engine/render/TextureResource.h"

#include <memory>

class LightmapRenderer : public Material {
public:
    // The bloom chain, random pulse and shift phases; blurring, not standalone.
    LightmapRenderer();
    ~LightmapRenderer() override;

    // Keeps the device and hands it to the lightmap draw.
    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    // The lightmap draw's size and every filter's pixel offsets follow the back buffer.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    Material* Clone() override { return nullptr; }
    // The diffuse texture, its "-b" normal map and the lightmaps "-L1" .. "-L3" that load.
    HRESULT InitFromMaterial(
        IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader) override;
    // Adds binormals and tangents when there is a normal map (the base draw reads them).
    HRESULT PrepareMesh(ID3DXMesh*& mesh) override;
    // Depth writes on, the base technique and textures, blending (source alpha standalone, none
    // inside a multi-texture pass), the base effect begun. Two passes, or one when the fish has no
    // lightmap to draw.
    HRESULT Begin(UINT* passes, DWORD flags) override;
    // Ends what runs, blurs and adds the images. A fish without a lightmap drawn adds nothing.
    HRESULT End() override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT EndPass() override;
    bool NeedsObjectBounds() override { return true; }
    // The fish's rectangle on the half-size images, for the lightmap draw, the blur and the sum.
    bool SetObjectBounds(const BoundingBox& box, const Matrix4& world) override;
    void Accept(MaterialVisitor& visitor) override;

    void SetLightParameters(const LightParameters& light);
    void SetStandalone(bool standalone) { m_standalone = standalone; }
    void SetBlur(bool blur) { m_blur = blur; }

    bool Standalone() const { return m_standalone; }
    bool Blur() const { return m_blur; }
    const LightParameters& Light() const { return m_light; }
    LightmapEffect& Lightmaps() { return m_lightmap; }
    PostFilterChain& Chain() { return *m_chain; }
    const PixelRect& ObjectRect() const { return m_objectRect; }
    // The quad the images are added with: the object rectangle scaled up to the frame.
    TargetQuad CompositeQuad() const;

private:
    // Blurs the drawn images and adds them over the frame.
    void Composite();

    std::unique_ptr<PostFilterChain> m_chain;
    bool m_standalone = false;
    TextureHandle m_diffuse;
    TextureHandle m_bump;
    IDirect3DDevice9* m_device = nullptr;
    UINT m_phase = 0; // 0 while the base draw runs, else the lightmap draw's pass
    bool m_baseRunning = false;
    bool m_lightmapsDrawn = false; // the lightmap draw ran since Begin
    EffectRef m_base;
    LightmapEffect m_lightmap;
    EffectRef m_composite;
    bool m_blur = true;
    LightParameters m_light;
    float m_pulsePhase;
    float m_shiftPhase;
    PixelRect m_objectRect;
    UINT m_width = 0;
    UINT m_height = 0;
    UINT m_passCount = 0;
};
