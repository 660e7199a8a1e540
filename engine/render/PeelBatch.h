#pragma once
// The depth-peeled layers of the layered material, shared over a frame. While the world draws its
// fish (the layer batch is deferred), a layered fish does not draw at once: it leaves here what
// its passes would draw (its mesh, its placed vertices when skinned, the subsets in draw order,
// its rectangle). A flush then peels the gathered fish together in rounds: layer 1 of all the fish of
// a round, then layer 2, and so on, each layer's rectangles cleared in one go, then the round's
// fish blended over the frame in the order they came: five target switches a round instead of
// five a fish. Where the device's programs can read their targets, a round's four layers are
// filled in one pass instead ("AllLayers"): each layer's pass would read the layer before, and a
// software rasterizer finishes all the work queued at each such read. Each fish of a round is peeled in a
// rectangle of the layers that no other fish of the round uses (each fish peels only its own depth): its
// place on the screen when that is free, else a free place beside another fish's, where it is drawn moved by
// whole pixels and from where its layers are blended back onto its place. Only a fish wholly inside the
// screen moves (the parts of one cut off at an edge would land beside its new place). A fish goes into no
// round before one holding a fish under it that came before it, so it is blended after every such fish: the
// picture the fish drawn one by one give. The fish are peeled in a depth buffer of their own; the frame's
// depth is cleared in their rectangles, as drawing them there would have left it.
//
// Fish of a species share one mesh, and the parts of each (fins, mouth) move its vertices as the
// fish draws: a gathered fish keeps its vertices, and each is put back into the mesh before the
// fish is drawn again (once, when every fish holds the same).
//
// Other models drawn meanwhile wait for the gathered fish only where they meet one: the mesh node
// flushes before a model whose rectangle meets a gathered one draws. The layers are those of the
// multi-texture passes too, which a flush lays on the frame first; the glow batch flushes before it
// adds glow.
//
// Peeling reads nothing of the frame: only the blend must wait for the fish's turn. So the world
// gathers the peeled fish still to come ahead of their turns and peels them together into layers
// of their own (each in a place no fish still to be blended holds, as above), and each is blended
// over the frame when its turn comes, waiting only for gathered work it covers. A round peeled
// ahead serves every fish that found a place, however the other fish come between them; its
// places are free again once their fish are blended, for the next round ahead. A fish that finds
// none keeps what it gathered and looks again in the next round; one still without a place at its
// turn is gathered with the others drawn at their turns.
//
// Where the multi-texture layers can be bound beside the frame with their depths, none of this is
// needed: each fish fills its layers in one draw at its turn and lays them over the frame there
// (PeelsBesideFrame), and the world gathers no peeled fish at all.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/ComPtr.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/EffectRef.h"
#include "engine/render/Material.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/SkinnedVertices.h"
#include "engine/render/TargetQuad.h"
#include "engine/render/VertexSnapshots.h"

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

class ShadowLayerPass;
class ShadowLayerTargets;

class PeelBatch : public DeviceResource {
public:
    static constexpr size_t kNone = VertexSnapshots::kNone;
    // The round of a fish gathered ahead that has no place yet.
    static constexpr size_t kPending = SIZE_MAX;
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
        ScreenRect pixels; // holds every pixel it draws: glow gathered there goes first
        bool blended = false; // peeled ahead: its turn has come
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

    // Whether a layered fish drawn now is peeled beside the frame at its turn, in the multi-texture
    // layers bound there (ShadowLayerPass::DrawBesideFrame), instead of gathered: nothing waits
    // then, and no round needs targets of its own.
    bool PeelsBesideFrame(IDirect3DDevice9* device) const;
    // Whether fish can be peeled ahead: the ahead layers exist besides the others.
    static bool AheadReady();
    // From now until PeelAhead, Add gathers ahead: an entry takes a place in the ahead layers.
    void BeginAhead() { m_gatheringAhead = true; }
    bool GatheringAhead() const { return m_gatheringAhead; }
    // Whether a fish with this clear rectangle finds a place in the ahead layers.
    bool HasAheadPlace(const D3DRECT& clearRect) const;
    // Whether fish `index` gathered ahead has found no place yet.
    bool AheadPending(size_t index) const;
    // The fish gathered ahead still without a place, in the order they came, look for one again
    // (for the round now gathering).
    void RetryPending();
    // Fish `index` gathered ahead has found no place by its turn: it joins the fish gathered at
    // their turns, as any peeled fish drawn then would.
    void GatherAtTurn(IDirect3DDevice9* device, size_t index);
    // A model asked to gather ahead cannot (it draws at its turn instead); TakeDeclined tells
    // whether one did since it was last asked.
    void DeclineAhead() { m_declined = true; }
    bool TakeDeclined() { return std::exchange(m_declined, false); }
    size_t AheadCount() const { return m_ahead.size(); }
    // Draws the layers of the fish gathered ahead since BeginAhead into the ahead layers and puts
    // the frame's targets back; gathering ahead ends.
    void PeelAhead(IDirect3DDevice9* device);
    // Fish `index` of those gathered ahead takes its turn: gathered work under it goes to the frame
    // first (the multi-texture layers, glow and peeled fish it covers), then its frame depth is
    // cleared in its rectangle and its layers are blended over the frame. Once per fish.
    void TakeTurn(IDirect3DDevice9* device, size_t index);
    // Forgets the fish gathered ahead, and their rounds.
    void EndAhead();

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return S_OK; }
    // The targets are gone: what was gathered is dropped.
    HRESULT DeviceLost() override;

private:
    PeelBatch();

    // Draws the entry's pass `layer`, or with kAllLayers the one pass of the one-pass technique, or
    // with kDepthOnly the fish's nearest depth into the current depth buffer (in its own place).
    static constexpr UINT kAllLayers = UINT_MAX;
    static constexpr UINT kDepthOnly = UINT_MAX - 1;
    void DrawLayer(IDirect3DDevice9* device, UINT layer, const Entry& entry, VertexSnapshots& vertices);
    // Keeps the frame's target and depth buffer for after the peel, and the scene's view x
    // projection that moved fish are drawn with.
    void BeginPeeling(
        IDirect3DDevice9* device, ComPtr<IDirect3DSurface9>* frame, ComPtr<IDirect3DSurface9>* frameDepth);
    // Peels the entries of one round into the targets (the frame's targets are put back by the
    // caller).
    void PeelRound(IDirect3DDevice9* device, ID3DXEffect* effect, const std::vector<Entry>& entries,
        size_t round, ShadowLayerTargets& targets, VertexSnapshots& vertices);
    // Chooses the entry's round and place among the first `others` entries; ahead, the next round
    // peeled ahead only (false when it has no place there).
    bool Place(const std::vector<Entry>& entries, size_t others, Entry& entry, bool ahead) const;
    struct Size {
        LONG width = 0, height = 0;
    };
    // The layers' size, which moved places, their texture coordinates and shifts are taken in.
    static Size LayerSize();
    // Whether the rectangle meets no place held in the round among the first `others` entries
    // and, for a place a fish moves to, lies inside the layers.
    static bool Free(const std::vector<Entry>& entries, size_t others, const D3DRECT& rect, size_t round,
        bool moved, bool ahead);
    // Whether the entry's place is taken in the round: by any fish peeled ahead that is still to
    // be blended.
    static bool Holds(const Entry& entry, size_t round, bool ahead);
    void Forget();

    EffectRef m_sceneParameters;
    EffectRef m_layered;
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
    // The fish peeled ahead, whose layers wait for their turns, and their vertices until then.
    std::vector<Entry> m_ahead;
    VertexSnapshots m_aheadVertices;
    bool m_gatheringAhead = false;
    bool m_declined = false;
    // How many rounds have been peeled ahead this frame: the next one's number.
    size_t m_aheadRound = 0;
};
