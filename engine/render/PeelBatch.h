#pragma once
// The depth-peeled layers of the layered material, shared over a frame. While the world draws its
// fish (the layer batch is deferred), a layered fish does not draw at once: it leaves here what
// its passes would draw (its mesh, its placed vertices when skinned, the subsets in draw order,
// its rectangle). A flush then peels the gathered fish together in rounds: layer 1 of all the fish of
// a round, then layer 2, and so on, each layer's rectangles cleared in one go, then the round's
// fish blended over the frame in the order they came: five target switches a round instead of
// five a fish. Each fish of a round is peeled in a rectangle of the layers that no other fish of
// the round uses (each fish peels only its own depth): its place on the screen when that is free,
// else a free place beside another fish's, where it is drawn moved by whole pixels and from where
// its layers are blended back onto its place. Only a fish wholly inside the screen moves (the
// parts of one cut off at an edge would land beside its new place). A fish goes into no round
// before one holding a fish under it that came before it, so it is blended after every such fish:
// the picture the fish drawn one by one give. The fish are peeled in a depth buffer of their own;
// the frame's depth is cleared in their rectangles, as drawing them there would have left it.
//
// Fish of a species share one mesh, and the parts of each (fins, mouth) move its vertices as the
// fish draws: a gathered fish keeps its vertices, and each is put back into the mesh before the
// fish is drawn again (once, when every fish holds the same).
//
// Other models drawn meanwhile wait for the gathered fish only where they meet one: the mesh node
// flushes before a model whose rectangle meets a gathered one draws. The layers are those of the
// multi-texture passes too, which a flush lays on the frame first; the glow batch flushes before it
// adds glow.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/EffectRef.h"
#include "engine/render/Material.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/SkinnedVertices.h"
#include "engine/render/TargetQuad.h"
#include "engine/render/VertexSnapshots.h"

#include <cstdint>
#include <vector>

class ShadowLayerPass;

class PeelBatch : public DeviceResource {
public:
    static constexpr size_t kNone = VertexSnapshots::kNone;
    struct Entry {
        StrongHandle<Material> material; // keeps pass alive
        ShadowLayerPass* pass = nullptr;
        StrongHandle<MeshWrapper> mesh;
        Matrix4 world; // "g_WorldMatrix": the identity for placed vertices
        std::vector<size_t> subsets; // in draw order
        D3DRECT clearRect = {}; // on the screen
        TargetQuad quad;
        size_t vertices = kNone; // its snapshot of the mesh's vertices
        SkinnedVertices::Buffer placed; // or a skinned fish's vertices placed, drawn instead
        size_t round = 0; // peeled and blended after the rounds before
        D3DRECT place = {}; // where it is peeled in the layers: clearRect moved by dx, dy
        LONG dx = 0, dy = 0;
    };

    // Made on first use and registered with the device event hub.
    static PeelBatch& Instance();
    ~PeelBatch() override;
    PeelBatch(const PeelBatch&) = delete;
    PeelBatch& operator=(const PeelBatch&) = delete;

    bool Empty() const { return m_entries.empty(); }
    // The layers and both depth images are there to be drawn into.
    static bool Ready();
    // Flushes when the clear rectangle meets a gathered one.
    void FlushIfCovered(IDirect3DDevice9* device, const D3DRECT& clearRect);
    // A new entry with the pass's rectangle and the mesh's vertices as they are now (or, when
    // given, placed); the caller fills in the rest.
    Entry& Add(const StrongHandle<Material>& material, ShadowLayerPass& pass,
        const StrongHandle<MeshWrapper>& mesh, const SkinnedVertices::Buffer& placed = nullptr);
    // Draws the gathered fish layer by layer, puts the frame's target back and blends their
    // layers over it, then forgets them.
    void Flush(IDirect3DDevice9* device);

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return S_OK; }
    // The targets are gone: what was gathered is dropped.
    HRESULT DeviceLost() override;

private:
    PeelBatch();

    void DrawLayer(IDirect3DDevice9* device, UINT layer, const Entry& entry);
    // Chooses the entry's round and place.
    void Place(Entry& entry) const;
    struct Size {
        LONG width = 0, height = 0;
    };
    // The layers' size, which moved places, their texture coordinates and shifts are taken in.
    static Size LayerSize();
    // Whether the rectangle meets no place of the round's entries and, for a place a fish moves
    // to, lies inside the layers.
    bool Free(const D3DRECT& rect, size_t round, bool moved) const;
    void Forget();

    EffectRef m_sceneParameters;
    std::vector<Entry> m_entries;
    std::vector<D3DRECT> m_rects;
    std::vector<D3DRECT> m_screenRects;
    std::vector<TargetQuad> m_quads;
    // The scene's view x projection while a flush runs, when it could be read: a moved fish is
    // drawn with it moved by whole pixels.
    Matrix4 m_viewProjection;
    bool m_canMove = false;
    size_t m_rounds = 0;
    // The gathered fish's vertices.
    VertexSnapshots m_vertices;
};
