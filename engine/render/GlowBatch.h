#pragma once
// The glow of the lightmap renderers, gathered over a frame. Each glowing fish draws its lightmaps
// into the shared half-size images of FishTargetPair inside its own rectangle and leaves an entry
// here: its rectangle and its light at that moment. Its glow is the sharp images and their
// blurred copies added over the frame inside that rectangle, each with its own light.
//
// A model drawn over a rectangle whose glow is still gathered would cover less than it did when
// each fish added its glow at once: the mesh node has the sharp glow added before it draws over
// one (so gathered rectangles never overlap each other), and the world flushes after its last
// fish. Outside the world that is a whole flush: the images are blurred over the rectangles
// gathered (the blur is linear, so the bloom of the sum is the sum of the blooms) and both parts
// are added.
//
// While the world draws its fish the batch is deferred: a lightmap draw does not go to the images
// at once (each fish would cost two render-target switches, and a software rasterizer finishes
// all its queued work at each), but is kept with its fish's vertices (placed, when skinned) until the
// sharp glow is added, when every kept draw goes to the images in one go. The blur (six target
// switches) runs once, at the world's flush after its last fish, over every glowing fish of the
// frame, and the blurred glow is added then, at the depth of the nearest glowing fish there:
// what lies well in front of it (a fish drawn later over it) stays clear of its halo, a fish
// drawn after it at about its depth takes its halo over it. A fish drawn later over a rectangle
// draws its own lightmaps over what the images held there, and rectangles may overlap: each
// point of the blurred glow is added once, with the strongest light of the fish whose rectangles
// hold it, each faded at its own rectangle's edges.
//
// Adding the sharp glow before a later fish covers it still switches to the images and back each
// time. Where that would happen, the world has every glowing fish draw its lightmaps ahead, into
// pages (GlowAhead) where no other fish's pixels lie near its own: a round of glow whose fish all
// lie in pages adds its sharp glow from there, and the shared images are left alone until they
// are needed whole (the blur, or a round with a fish that could not be drawn ahead). Then each
// round waiting is made in them as it would have been, its clear and then what each of its fish
// drew, copied from its page where the page marks it. A fish whose draw at its turn is not, to
// the byte, the one made ahead draws at its turn as before.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/ComPtr.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/EffectRef.h"
#include "engine/render/GlowAhead.h"
#include "engine/render/KeptLightmapDraw.h"
#include "engine/render/PixelRect.h"
#include "engine/render/PostFilterChain.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/SkinnedVertices.h"
#include "engine/render/VertexSnapshots.h"

#include <memory>
#include <vector>

class LightmapRenderer;
class Material;
class MeshWrapper;

class GlowBatch : public DeviceResource {
public:
    // Made on first use and registered with the device event hub.
    static GlowBatch& Instance();
    ~GlowBatch() override;
    GlowBatch(const GlowBatch&) = delete;
    GlowBatch& operator=(const GlowBatch&) = delete;

    struct Entry {
        ScreenRect screen; // where the fish lies on the screen
        PixelRect rect; // the same on the half-size images
        // Where its sharp glow can lie: inside the hull of its skin, often far smaller than its
        // box (a fish turned across the view); else the rectangles above.
        ScreenRect sharpScreen;
        PixelRect sharpRect;
        float light[4] = {}; // sharp pulse, sharp base, blurred pulse, blurred base ("lightParam[0]")
        bool blur = true; // the blurred images are added too
        bool sharpA = false; // it drew into the first image (lightmap 2)
        bool sharpB = false; // into the second (lightmaps 1 and 3)
        int page = -1; // the page of GlowPages its lightmaps were drawn into ahead, if any
    };

    // No glow gathered whose sharp part waits: nothing that a model drawn over it would cover.
    bool Empty() const { return m_entries.empty(); }
    // Glow waits for its blur.
    bool BlurPending() const { return !m_blurred.empty(); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // An entry whose lightmaps were drawn at once (not kept) has the images cleared already. A kept
    // draw that is the one made ahead, to the byte, is not drawn again: its page holds it.
    void Add(const Entry& entry, bool drawnAtOnce = false);
    // Deferred, a lightmap renderer keeps its lightmap draw for the flush (BeginDraw), and the mesh
    // node hands it each subset (AddSubset) instead of drawing it.
    void SetDeferred(bool deferred) { m_deferred = deferred; }
    bool Deferred() const { return m_deferred; }
    // A new kept draw of the renderer, with the device's culling as it is now.
    void BeginDraw(IDirect3DDevice9* device, LightmapRenderer& renderer);
    // A subset of the kept draw begun last: `owner` keeps the renderer alive, the mesh's vertices
    // are copied with the first subset unless `placed` holds a skinned model's placed vertices;
    // `world` places the vertices drawn.
    void AddSubset(const StrongHandle<Material>& owner, const StrongHandle<MeshWrapper>& mesh, size_t subset,
        const Matrix4& world, const SkinnedVertices::Buffer& placed = nullptr);
    // The glowing fish's lightmaps drawn ahead of the world, into pages of spare images.
    GlowAhead& Ahead() { return m_ahead; }
    // When a draw over the screen rectangle would cover gathered glow: its sharp part is added
    // first (deferred), or all of it.
    void FlushIfCovered(IDirect3DDevice9* device, const ScreenRect& rect);
    // Draws the kept lightmaps, lays the multi-texture layers and the peeled fish under the glow on
    // the frame, and adds the sharp glow of the fish gathered over the current target (the frame);
    // their blurred glow waits.
    void AddSharp(IDirect3DDevice9* device);
    // The sharp glow still gathered, then the images blurred once over every rectangle whose glow
    // waits for it and the blurred glow added; then everything is forgotten.
    void Flush(IDirect3DDevice9* device);

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    // Every filter's pixel offsets follow the back buffer.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    // The images are gone: what was gathered is dropped.
    HRESULT DeviceLost() override;

private:
    GlowBatch();

    using KeptDraw = KeptLightmapDraw;

    // A round of glow whose lightmaps lie in pages: how the shared images are cleared for it and
    // the draws, in order, whose sharp rectangles are copied from their pages.
    struct Round {
        bool clear = false;
        std::vector<D3DRECT> rects; // none: whole
        std::vector<KeptDraw> copies;
    };

    // The rounds waiting in pages, then the round gathered now (its kept lightmap draws drawn,
    // those made ahead copied), into the shared images; then the meshes as they were found.
    void DrawKept(IDirect3DDevice9* device);
    // How the images are cleared for the round gathered now.
    Round ClearFor() const;
    // Clears the bound images as the round says.
    static void Clear(IDirect3DDevice9* device, const Round& round);
    void Forget();
    // Lays the multi-texture layers on the frame, draws the kept lightmaps into the images and
    // has the gathered fish's blurred glow wait with the rest; *frame takes the frame's target, to
    // go back to.
    void DrawKeptOffFrame(IDirect3DDevice9* device, ComPtr<IDirect3DSurface9>* frame);
    // Blurs the images over the rectangles whose glow waits for it; whether each blurred copy was
    // made.
    void BlurImages(IDirect3DDevice9* device, bool* blurredA, bool* blurredB);
    // The sharp glow of the entries gathered, over the current target: from their pages, or from
    // the shared images.
    void AddSharpGlow(IDirect3DDevice9* device, bool fromPages);
    // The blurred glow of every entry waiting for it, over the current target.
    void AddBlurredGlow(IDirect3DDevice9* device, bool blurredA, bool blurredB);
    // Unbinds the images from the composite effect.
    static void ReleaseImages(ID3DXEffect* effect);

    std::unique_ptr<PostFilterChain> m_chain;
    EffectRef m_composite;
    std::vector<Entry> m_entries;
    std::vector<Entry> m_blurred; // blurred glow waiting, in the order the fish were drawn
    EffectRef m_sceneParameters;
    std::vector<KeptDraw> m_kept;
    VertexSnapshots m_vertices;
    bool m_deferred = false;
    bool m_drawnAtOnce = false;
    GlowAhead m_ahead;
    std::vector<Round> m_rounds; // waiting for the shared images
};
