#pragma once
// The glow of the lightmap renderers, gathered over a frame. Each glowing fish draws its lightmaps
// into the shared half-size images of FishTargetPair inside its own rectangle and leaves an entry
// here: its rectangle and its light at that moment. A flush then blurs the images once for every
// fish gathered (the blur is linear, so the bloom of the sum is the sum of the blooms) and adds
// each fish's glow over the frame with its own light, inside its own rectangle.
//
// A fish drawn over a rectangle whose glow is still gathered would cover less than it did when
// each fish added its glow at once: the mesh node flushes before it draws over one (so gathered
// rectangles never overlap each other), and the world flushes after its last fish.
//
// While the world draws its fish the batch is deferred: a lightmap draw does not go to the images
// at once (each fish would cost two render-target switches, and a software rasterizer finishes
// all its queued work at each), but is kept with its fish's vertices and bone palettes, and the
// flush draws every fish's lightmaps into the images in one go before it blurs them.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/EffectRef.h"
#include "engine/render/PixelRect.h"
#include "engine/render/PostFilterChain.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/SkinBinding.h"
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
        float light[8] = {}; // "lightParam" of its glow
        bool blur = true; // the blurred images are added too
        bool sharpA = false; // it drew into the first image (lightmap 2)
        bool sharpB = false; // into the second (lightmaps 1 and 3)
    };

    // No glow gathered: the images hold nothing anyone is waiting for.
    bool Empty() const { return m_entries.empty(); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // An entry whose lightmaps were drawn at once (not kept) has the images cleared already.
    void Add(const Entry& entry, bool drawnAtOnce = false)
    {
        m_entries.push_back(entry);
        m_drawnAtOnce = m_drawnAtOnce || drawnAtOnce;
    }
    // Deferred, a lightmap renderer keeps its lightmap draw for the flush (BeginDraw), and the mesh
    // node hands it each subset (AddSubset) instead of drawing it.
    void SetDeferred(bool deferred) { m_deferred = deferred; }
    bool Deferred() const { return m_deferred; }
    // A new kept draw of the renderer, with the device's culling as it is now.
    void BeginDraw(IDirect3DDevice9* device, LightmapRenderer& renderer);
    // A subset of the kept draw begun last: `owner` keeps the renderer alive, the mesh's vertices
    // are copied with the first subset, `palette` (kMaxPalette matrices) is null for a model
    // without a skin, which is placed by `world`.
    void AddSubset(const StrongHandle<Material>& owner, const StrongHandle<MeshWrapper>& mesh, size_t subset,
        const Matrix4& world, INT bones, const Matrix4* palette);
    // Flushes first when a draw over the screen rectangle would cover gathered glow.
    void FlushIfCovered(IDirect3DDevice9* device, const ScreenRect& rect);
    // Blurs the images over the rectangles gathered and adds every fish's glow over the current
    // target (the frame), then forgets the entries. Nothing without entries.
    void Flush(IDirect3DDevice9* device);

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    // Every filter's pixel offsets follow the back buffer.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    // The images are gone: what was gathered is dropped.
    HRESULT DeviceLost() override;

private:
    GlowBatch();

    struct SubsetDraw {
        size_t subset = 0;
        Matrix4 palette[SkinBinding::kMaxPalette];
    };
    struct KeptDraw {
        LightmapRenderer* renderer = nullptr;
        StrongHandle<Material> owner; // keeps renderer alive
        StrongHandle<MeshWrapper> mesh;
        Matrix4 world;
        bool skinned = false;
        INT bones = 0;
        DWORD cull = D3DCULL_CCW;
        size_t vertices = VertexSnapshots::kNone;
        std::vector<SubsetDraw> subsets;
    };

    // The kept lightmap draws into the images, then the meshes as they were found.
    void DrawKept(IDirect3DDevice9* device);
    void Forget();
    // Blurs the images the entries drew into; whether each blurred copy was made.
    void BlurImages(IDirect3DDevice9* device, bool* blurredA, bool* blurredB);

    std::unique_ptr<PostFilterChain> m_chain;
    EffectRef m_composite;
    std::vector<Entry> m_entries;
    EffectRef m_sceneParameters;
    std::vector<KeptDraw> m_kept;
    VertexSnapshots m_vertices;
    bool m_deferred = false;
    bool m_drawnAtOnce = false;
};
