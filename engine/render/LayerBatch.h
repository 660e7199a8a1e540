#pragma once
// The layers of the multi-texture passes, gathered over a frame. While the batch is deferred (the
// world draws its fish), a layered fish leaves the four layers bound when it ends and leaves its
// rectangle here; the next layered fish draws into the same layers inside its own rectangle
// without a target switch, and a flush puts the frame's target back once and blends every
// gathered fish's layers over it. Outside a deferred stretch each fish blends its layers at once.
//
// A rectangle drawn over one whose layers are still gathered would wipe them or be covered by
// them out of order: the multi-texture pass flushes before it clears over one (so gathered
// rectangles never overlap each other), the mesh node flushes before any other material draws,
// and the glow batch flushes the layers before it adds glow over them.
//
// Where fragment programs can read their targets, the deferred layers are bound beside the frame
// instead (the frame target 0, the layers targets 1 to 4): each fish clears its layers, draws
// into them and lays them over the frame as it ends, the layer read at each pixel, so that the
// frame is laid over in the fish's own order and nothing is gathered. Models that draw on the
// frame alone draw with the layers bound (their write masks off); whatever draws elsewhere
// flushes first, which unbinds them.

#include "engine/render/ComPtr.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/EffectRef.h"
#include "engine/render/TargetQuad.h"

#include <vector>

class LayerBatch : public DeviceResource {
public:
    static constexpr int kLayers = 4;

    // Made on first use and registered with the device event hub.
    static LayerBatch& Instance();
    ~LayerBatch() override;
    LayerBatch(const LayerBatch&) = delete;
    LayerBatch& operator=(const LayerBatch&) = delete;

    // Whether ending layered fish keep their layers bound for the next one.
    void SetDeferred(bool deferred) { m_deferred = deferred; }
    bool Deferred() const { return m_deferred; }
    // The layers are bound as targets 0 to 3 and the frame's target is kept.
    bool Bound() const { return m_bound; }
    bool Empty() const { return m_entries.empty(); }

    // Keeps the current target as the frame's and binds the four layers, beside it when deferred
    // and the device allows; nothing when they are bound already. False without the layers.
    bool Bind(IDirect3DDevice9* device);
    // Binds the layers beside the current target as the frame, where Bind would: a draw over the
    // frame then needs no target switch before a multi-texture fish draws. Nothing otherwise.
    void BindBesideFrame(IDirect3DDevice9* device);
    // The layers are bound beside the frame.
    bool BesideFrame() const { return m_besideFrame; }
    // The target the first layer is bound to.
    DWORD FirstLayerTarget() const { return m_besideFrame ? 1 : 0; }
    // Lets only the layer take what is drawn: its target's write mask on, every other layer's and
    // the frame's off.
    void WriteOnlyLayer(IDirect3DDevice9* device, int layer) const;
    // Beside the frame, where the device takes a sixth target, the depths of the layers' surfaces
    // are bound after them (target 5): a fish can fill its four layers in one draw, each fragment
    // reading at its pixel where it goes among them, instead of drawing four times.
    bool LayersAtOnce() const { return m_depthsBound; }
    // Lets the layers and their depths take what is drawn, the frame nothing (LayersAtOnce only).
    void WriteAllLayers(IDirect3DDevice9* device) const;
    // Lets only the frame take what is drawn, as while the layers are bound beside it.
    void WriteFrameOnly(IDirect3DDevice9* device) const;
    // Whether Bind would bind the layers beside the current target as the frame, with their
    // depths after them (LayersAtOnce); true while they are.
    bool CanBindAtOnceBesideFrame(IDirect3DDevice9* device);
    // Beside the frame: clears the layers (and their depths) inside the rectangle, the frame
    // untouched.
    void ClearBesideFrame(IDirect3DDevice9* device, const D3DRECT& rect);
    // Beside the frame: lays the layers over the frame inside the quad; filled in one draw, the
    // fish's depth goes into the frame's depth buffer with them.
    void BlendBesideFrame(IDirect3DDevice9* device, const TargetQuad& quad, bool filledAtOnce = false);
    // Flushes first when the clear rectangle meets a gathered one.
    void FlushIfCovered(IDirect3DDevice9* device, const D3DRECT& clearRect);
    void Add(const D3DRECT& clearRect, const TargetQuad& quad) { m_entries.push_back({clearRect, quad}); }
    // Puts the frame's target back (with every layer's write mask, the default depth test and
    // culling) and blends the gathered layers over it, then forgets them; beside the frame, only
    // unbinds the layers. Nothing when unbound.
    void Flush(IDirect3DDevice9* device);

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return S_OK; }
    // The layers and the frame's target are gone: what was gathered is dropped.
    HRESULT DeviceLost() override;

private:
    LayerBatch();

    struct Entry {
        D3DRECT clearRect;
        TargetQuad quad;
    };

    void Blend(IDirect3DDevice9* device);
    bool BindLayers(IDirect3DDevice9* device, bool onlyBeside);
    // Whether the layers can be bound beside the frame: its size, no multisampling, five targets
    // and the effect's technique that reads them.
    bool CanBindBesideFrame(IDirect3DDevice9* device, IDirect3DSurface9* frame);
    // Whether the layers' depths can be bound as target 5 beside the frame: the device's targets,
    // the effect's technique and the frame's size allow.
    bool DepthsFit(IDirect3DDevice9* device, IDirect3DSurface9* frame);
    // Write masks: every channel of the targets in `written`, none of the others (targets 0 to 5).
    static void SetWriteMasks(IDirect3DDevice9* device, unsigned written);

    EffectRef m_effect;
    std::vector<Entry> m_entries;
    ComPtr<IDirect3DSurface9> m_frame;
    bool m_bound = false;
    bool m_deferred = false;
    bool m_besideFrame = false;
    bool m_depthsBound = false;
};
