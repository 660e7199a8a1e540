#pragma once
// The layered material ("ShadowMap.fx"): a model drawn in four depth-peeling passes, each into its
// own colour layer of ShadowLayerTargets while it writes its depth into one ShadowDepthTargets
// image and discards what lies at or before the previous pass's depth, read from the other. The
// four layers, nearest surface first, are then blended over the frame ("RenderFinalBlend") inside
// the model's screen rectangle, so translucent parts show what lies behind them in every order.
//
// The mesh node runs each pass over every subset before the next pass starts (a material that
// needs object bounds is drawn pass by pass), so each layer and depth image holds the whole model.

#include "engine/render/ComPtr.h"
#include "engine/render/EffectRef.h"
#include "engine/render/Material.h"
#include "engine/render/ShadowLayerTargets.h"
#include "engine/render/TargetQuad.h"
#include "engine/render/TextureResource.h"

#include <vector>

class MeshWrapper;
struct PlacedVertices;

class ShadowLayerPass : public Material {
public:
    static constexpr int kLayers = 4;

    // Sets "g_iLayersCount" to 4 when the effect is there.
    ShadowLayerPass();
    ~ShadowLayerPass() override = default;

    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override { return S_OK; }
    // Keeps the back buffer's size.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override { return S_OK; }

    // Not copied: null.
    Material* Clone() override { return nullptr; }
    // The diffuse texture the record names and its "-b" normal map.
    HRESULT InitFromMaterial(
        IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader) override;
    // Adds binormals and tangents when there is a normal map.
    HRESULT PrepareMesh(ID3DXMesh*& mesh) override;
    // Keeps the frame's render target, chooses "Larers4Bump" (with a normal map) or "AllInOne",
    // binds the textures and begins the effect. Without the four layers and both depth images
    // (never made, or lost) nothing is drawn: the pass count is 0.
    HRESULT Begin(UINT* passes, DWORD flags) override;
    // Puts the frame's target back, unbinds the depth image, then blends the layers over the frame.
    HRESULT End() override;
    // A new pass i (0 .. 3) turns the depth images round, binds layer i and the current depth
    // image as targets, the other depth image as "g_ShadowMap", and clears the model's rectangle
    // of both and of the depth buffer; then the effect's pass i.
    HRESULT BeginPass(UINT pass) override;
    HRESULT EndPass() override;
    bool NeedsObjectBounds() override { return true; }
    // The screen rectangle of the box: the final quad and the clear rectangle. True.
    bool SetObjectBounds(const BoundingBox& box, const Matrix4& world) override;
    // A rectangle (normalised device coordinates) that holds every pixel of the model in place of
    // the one of its box: the final quad and the clear rectangle.
    void SetScreenRect(const ScreenRect& rect);
    void Accept(MaterialVisitor&) override { }

    const char* Technique() const { return m_bump.GetTexture() ? "Larers4Bump" : "AllInOne"; }
    // The technique that fills all four layers in one pass (see BindAllLayers).
    const char* AllLayersTechnique() const { return m_bump.GetTexture() ? "AllLayersBump" : "AllLayers"; }
    ID3DXEffect* Effect() const { return m_effect.Effect(); }
    // Chooses the technique (with allLayers, the one-pass one), binds the textures and begins the
    // effect (the caller binds the targets); *passes is the number of layers its passes fill (at
    // most four), or with allLayers the number of its passes.
    HRESULT BeginEffect(UINT* passes, bool allLayers = false);
    // Begins "LayerDepthOnly" with the textures bound: the model's nearest surface leaves its depth
    // in the current depth buffer, nothing else. Fails where the effect lacks it.
    HRESULT BeginDepthOnly(UINT* passes) { return BeginTechnique("LayerDepthOnly", passes); }
    // Binds the four layers of the targets and the layers' depth image as the five targets of the
    // one-pass techniques and clears the rectangles of all five (the depth buffer is left alone:
    // those passes use none). False, with the targets from 1 on unbound, when the device cannot
    // draw them: the effect's one-pass techniques do not validate, the depth image is missing or
    // the device has fewer than five targets.
    static bool BindAllLayers(IDirect3DDevice9* device, ID3DXEffect* effect, const D3DRECT* rects,
        DWORD count, ShadowLayerTargets& targets = ShadowLayerTargets::Instance());
    // Unbinds the targets from 1 on that BindAllLayers bound.
    static void UnbindAllLayers(IDirect3DDevice9* device);
    // Turns the depth images round, binds layer `layer` of the targets and the current depth
    // image as targets, the other depth image as "g_ShadowMap", and (with `clear`) clears the
    // rectangles of both and of the depth buffer. The layers and both depth images must be there.
    static void BindLayer(IDirect3DDevice9* device, ID3DXEffect* effect, UINT layer, const D3DRECT* rects,
        DWORD count, ShadowLayerTargets& targets = ShadowLayerTargets::Instance(), bool clear = true);
    // After BindLayer without its clear, for a layer after the first: the clear, in one pass over
    // the rectangles with the nearest depth wherever the layer before holds nothing or covers all
    // behind it ("LayerClearMask"), so that the layer's pass lights no fragment there. Without the
    // technique, BindLayer's clear. The effect must not be begun. Nothing without rectangles.
    static void ClearMasked(IDirect3DDevice9* device, ID3DXEffect* effect, UINT layer, const D3DRECT* rects,
        DWORD count, ShadowLayerTargets& targets = ShadowLayerTargets::Instance());
    // Blends the four layers of the targets over the current target inside each quad
    // ("RenderFinalBlend"). Over the scene, where the layers were peeled without touching the
    // frame's depth, each quad is tested at its depth against the frame's ("RenderFinalBlendOverScene";
    // without a depth buffer, untested): what was drawn nearer than all of its fish keeps it out.
    static void BlendLayers(IDirect3DDevice9* device, ID3DXEffect* effect, const TargetQuad* quads,
        size_t count, ShadowLayerTargets& targets = ShadowLayerTargets::Instance(), bool overScene = false);
    // Where the multi-texture layers are bound beside the frame with their depths (LayerBatch
    // while the world draws its fish), the model at its turn: its layers' rectangle emptied,
    // filled in one draw of the subsets and laid over the frame, without a target switch. Each
    // surface is tested against the frame's depth as it fills the layers (what was drawn in front
    // of it keeps it out), and the frame takes the depth of the model's farthest surface where it
    // has one (what draws after it behind it stays hidden). The layers stay bound. False, with
    // nothing drawn, where they cannot be bound so or the effect lacks the techniques.
    bool DrawBesideFrame(IDirect3DDevice9* device, MeshWrapper& mesh, const std::vector<size_t>& subsets,
        const PlacedVertices* placed);
    // Whether DrawBesideFrame can draw with the effect on the device now.
    static bool CanDrawBesideFrame(IDirect3DDevice9* device, ID3DXEffect* effect);
    const TargetQuad& Quad() const { return m_quad; }
    const D3DRECT& ClearRect() const { return m_clearRect; }

private:
    // Chooses the technique, binds the textures and begins the effect; *passes as BeginEffect's.
    HRESULT BeginTechnique(const char* technique, UINT* passes);

    EffectRef m_effect;
    TextureHandle m_diffuse;
    TextureHandle m_bump;
    IDirect3DDevice9* m_device = nullptr;
    ComPtr<IDirect3DSurface9> m_savedTarget;
    UINT m_currentPass = 0;
    UINT m_passCount = 0;
    bool m_layered = false; // the passes draw into the layers (Begin found every target)
    UINT m_width = 0;
    UINT m_height = 0;
    D3DRECT m_clearRect = {};
    TargetQuad m_quad;
};
