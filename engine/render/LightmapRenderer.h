#pragma once
// The richest fish material. Pass 0 draws the fish into the frame with "BasicHLSL1.fx"; pass 1
// draws it again with its LightmapEffect into the half-size lightmap images of FishTargetPair. At
// End the fish's glow (its rectangle and its pulsing light) joins the GlowBatch, which blurs the
// images of every glowing fish at once into RenderTargetPair and adds the sharp and blurred glow
// over each fish's part of the frame ("AddQuadLightmap4", or "AddQuadLightmap2" for the sharp
// images alone without blur).
//
// The frame's target is kept once per Begin and is the target again at End, also when the passes
// alternate (a node that drew pass 0 and pass 1 per subset): the base draw always goes to the
// frame. The lightmap images are cleared at the first lightmap draw of a batch: later fish draw
// where nothing is (outside the world gathered rectangles never overlap). While the GlowBatch is
// deferred (the world drawing its fish) the lightmap draw is not made here: pass 1 binds nothing
// and the batch keeps the draw and makes it at its flush, with every other fish's.
//
// Inside a multi-texture pass the base draw goes into each layer, but the glow belongs to the
// fish once, not once per layer, and over the layers, not inside them: the lightmaps are drawn in
// the first layer of each draw only (its front faces, as a standalone renderer draws them), and
// the batch adds them over the frame after the layers are laid there.

#include "engine/render/EffectRef.h"
#include "engine/render/GlowBatch.h"
#include "engine/render/LightParameters.h"
#include "engine/render/LightmapEffect.h"
#include "engine/render/Material.h"
#include "engine/render/PixelRect.h"
#include "engine/render/TargetQuad.h"
#include "engine/render/TextureResource.h"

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
    // Ends what runs and hands the fish's glow to the GlowBatch. A fish without a lightmap drawn
    // hands over nothing.
    HRESULT End() override;
    // Pass 1 while the GlowBatch is deferred: S_FALSE, nothing bound; the caller hands each subset
    // to the batch (GlowBatch::AddSubset) instead of drawing it.
    HRESULT BeginPass(UINT pass) override;
    HRESULT EndPass() override;
    bool NeedsObjectBounds() override { return true; }
    // The fish's rectangle on the half-size images, for the lightmap draw, the blur and the sum.
    bool SetObjectBounds(const BoundingBox& box, const Matrix4& world) override;
    // Where the fish's pixels can lie, when the caller knows it tighter than the box (the hull of
    // a skin), after SetObjectBounds: its sharp glow is added there only, and only what is drawn
    // over that waits for it.
    void SetPixelScreenRect(const ScreenRect& rect);
    void Accept(MaterialVisitor& visitor) override;
    bool FillLayersAtOnce(bool atOnce) override;

    void SetLightParameters(const LightParameters& light);
    void SetStandalone(bool standalone) { m_standalone = standalone; }
    void SetBlur(bool blur) { m_blur = blur; }

    bool Standalone() const { return m_standalone; }
    bool Blur() const { return m_blur; }
    const LightParameters& Light() const { return m_light; }
    LightmapEffect& Lightmaps() { return m_lightmap; }
    const PixelRect& ObjectRect() const { return m_objectRect; }
    // The quad the images are added with: the object rectangle scaled up to the frame.
    TargetQuad CompositeQuad() const;
    // The glow of the draw now: the rectangles, the light of its pulse, the images it drew.
    GlowBatch::Entry Glow() const;

private:
    bool m_standalone = false;
    bool m_layersAtOnce = false;
    TextureHandle m_diffuse;
    TextureHandle m_bump;
    IDirect3DDevice9* m_device = nullptr;
    UINT m_phase = 0; // 0 while the base draw runs, else the lightmap draw's pass
    bool m_baseRunning = false;
    bool m_lightmapsDrawn = false; // the lightmap draw ran since Begin
    bool m_kept = false; // the lightmap draw is kept by the deferred GlowBatch, not drawn
    bool m_firstLayer = false; // inside layers: this Begin is the draw's first
    bool m_newDraw = false; // set by SetObjectBounds, taken by the next Begin
    EffectRef m_base;
    LightmapEffect m_lightmap;
    bool m_blur = true;
    LightParameters m_light;
    float m_pulsePhase;
    float m_shiftPhase;
    ScreenRect m_screenRect;
    PixelRect m_objectRect;
    ScreenRect m_pixelScreenRect; // inside m_screenRect
    PixelRect m_pixelRect; // the same on the half-size images
    UINT m_width = 0;
    UINT m_height = 0;
    UINT m_passCount = 0;
};
