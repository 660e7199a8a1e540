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
//
// Inside a multi-texture pass the base draw goes into each layer, but the glow belongs to the
// fish once, not once per layer, and over the layers, not inside them: the lightmaps are drawn and
// blurred in the first layer of each draw only (its front faces, as a standalone renderer draws
// them), and AddGlow adds them over the frame after the layers are laid there.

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
    // Ends what runs, blurs and (standalone) adds the images. A fish without a lightmap drawn adds
    // nothing.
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
    // Inside a multi-texture pass: adds the images drawn in this draw's first layer over the
    // current target (the frame, once the layers are laid there). Nothing when none were drawn.
    void AddGlow();

private:
    // Blurs the drawn images into RenderTargetPair.
    void BlurImages();
    // Adds the sharp and blurred images over the current target.
    void Composite();

    std::unique_ptr<PostFilterChain> m_chain;
    bool m_standalone = false;
    TextureHandle m_diffuse;
    TextureHandle m_bump;
    IDirect3DDevice9* m_device = nullptr;
    UINT m_phase = 0; // 0 while the base draw runs, else the lightmap draw's pass
    bool m_baseRunning = false;
    bool m_lightmapsDrawn = false; // the lightmap draw ran since Begin
    bool m_firstLayer = false; // inside layers: this Begin is the draw's first
    bool m_newDraw = false; // set by SetObjectBounds, taken by the next Begin
    bool m_glowReady = false; // inside layers: drawn and blurred, waiting for AddGlow
    bool m_blurredA = false;
    bool m_blurredB = false;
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
