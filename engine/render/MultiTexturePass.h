#pragma once
// Four layers of another material (a FishLightmapPass or a LightmapRenderer): the inner material's
// passes run four times, each time into one layer of ShadowLayerTargets with its own culling and
// depth test (layers 0 and 1 the nearest front and back faces, layers 2 and 3 the farthest), then
// "MultiTexture4" of "Lightmap.fx" blends the four layers over the frame inside the model's screen
// rectangle. The four layers are bound at once (render targets 0 to 3, their rectangle cleared
// together) and each layer's passes let only that layer take what the inner material draws (its
// effects write the fish to every target): one target switch for the layers instead of four. The
// LayerBatch binds the layers and blends them; while it defers, fish after fish draw into the same
// layers and blend together at its flush.
//
// Drawn one by one, the farthest layers are tested against the depths the nearest left; the
// stencil keeps them where neither of the nearest came (the fish lies wholly behind what was
// drawn before it there).
//
// Where the layers are bound beside the frame with their depths (LayerBatch::LayersAtOnce) and the
// inner material can fill them in one draw (Material::FillLayersAtOnce), the inner passes run once:
// each fragment, both faces drawn, takes its place among the four layers as the four depth-tested
// draws would have left them, tested against the frame's depth, and the blend over the frame
// writes the fish's depth.
//
// The mesh node runs each combined pass over every subset before the next one starts (a material
// that needs object bounds is drawn pass by pass), so each layer holds the whole model.

#include "engine/math/StrongHandle.h"
#include "engine/render/Material.h"
#include "engine/render/TargetQuad.h"

class MultiTexturePass : public Material {
public:
    static constexpr int kLayers = 4;
    static constexpr int kStencilStates = 8;

    explicit MultiTexturePass(const StrongHandle<Material>& inner);
    ~MultiTexturePass() override = default;

    // The device events reach the inner material through this one.
    HRESULT DeviceCreated(IDirect3DDevice9* device) override;
    HRESULT DeviceDestroyed() override;
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    Material* Clone() override { return nullptr; }
    HRESULT InitFromMaterial(
        IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader) override;
    HRESULT PrepareMesh(ID3DXMesh*& mesh) override;
    // Binds the layers through the LayerBatch (flushing it first where this fish's rectangle meets
    // gathered ones), clears the rectangle and starts layer 0; the pass count is the inner count
    // x 4, or the inner count where the inner material fills the four layers in one draw. Without the four
    // layers (never made, or lost) nothing is drawn: the pass count is 0.
    HRESULT Begin(UINT* passes, DWORD flags) override;
    // Ends the inner material and hands the rectangle to the LayerBatch, which blends the layers
    // over the frame at once or, while it defers, at its flush.
    HRESULT End() override;
    // Combined pass p is inner pass p mod n of layer p / n; the first pass of a new layer ends the
    // inner material, starts it again into that layer and sets the layer's depth test and culling.
    HRESULT BeginPass(UINT pass) override;
    HRESULT EndPass() override;
    bool NeedsObjectBounds() override { return true; }
    // The inner material's bounds, then the quad and clear rectangle of the screen rectangle.
    bool SetObjectBounds(const BoundingBox& box, const Matrix4& world) override;
    void Accept(MaterialVisitor& visitor) override;

    Material& Inner() const { return *m_inner; }
    int CurrentLayer() const { return m_layer; }
    const TargetQuad& Quad() const { return m_quad; }
    const D3DRECT& ClearRect() const { return m_clearRect; }

private:
    // Only layer L takes what is drawn; the inner material begun.
    void SetLayer(int layer);
    // Drawn one by one, the nearest layers mark the stencil where they come inside the rectangle
    // and the farthest come only there; without a stencil buffer nothing is marked.
    void BeginStencil();
    void LayerStencil(int layer);
    void EndStencil();

    StrongHandle<Material> m_inner;
    UINT m_totalPasses = 0;
    UINT m_currentPass = 0;
    UINT m_innerPasses = 0;
    int m_layer = 0;
    bool m_layered = false;
    // The inner material fills the four layers in one draw (LayerBatch::LayersAtOnce).
    bool m_atOnce = false;
    // The four draws mark and test the stencil (BeginStencil), its states saved here.
    bool m_stencil = false;
    DWORD m_savedStencil[kStencilStates] = {};
    IDirect3DDevice9* m_device = nullptr;
    UINT m_width = 0;
    UINT m_height = 0;
    TargetQuad m_quad;
    D3DRECT m_clearRect = {};
};
