#pragma once
// The glowing fish's lightmaps drawn ahead of the world, into pages of spare images (GlowPages),
// each fish into a page where no other fish's pixels lie within a pixel of its own: there the
// page holds what the shared images would hold at the fish's turn, so its sharp glow can be added
// from its page, and what it drew copied into the shared images later, where the page's marks
// say it drew. From Begin until Draw, models keep their lightmap draws (Keep) and draw nothing; at
// its turn a fish's kept draw is matched with the one made ahead (Take).

#include "engine/math/Vector3.h"
#include "engine/render/EffectRef.h"
#include "engine/render/GlowPages.h"
#include "engine/render/KeptLightmapDraw.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/SkinBinding.h"

#include <d3d9.h>
#include <d3dx9.h>

#include <vector>

class GlowAhead {
public:
    GlowAhead();

    // Whether lightmaps can be drawn ahead on the device: effects, eight targets, the copy and
    // the shared images there, and not turned off.
    bool Ready(IDirect3DDevice9* device);
    // It may unless told otherwise, as a test that compares both ways does.
    void Allow(bool allowed) { m_allowed = allowed; }
    void Begin() { m_gathering = true; }
    bool Gathering() const { return m_gathering; }
    // A skinned model's lightmap draw, by its placed vertices, with the culling it will draw with;
    // the renderer's rectangles set for the draw, and every pixel it draws inside `reach`.
    // The subsets' palettes from `palette` and the skin's hull are kept too, so that the fish's
    // turn may take what was placed as it is (MadeFor).
    void Keep(LightmapRenderer& renderer, const StrongHandle<Material>& owner,
        const StrongHandle<MeshWrapper>& mesh, std::vector<size_t> subsets,
        const SkinnedVertices::Buffer& placed, DWORD cull, const ScreenRect& reach,
        const SkinnedVertices::PaletteOf& palette, const std::vector<Vector3>& hull);
    // The kept draws into their pages, three pages at a time with their marks.
    void Draw(IDirect3DDevice9* device);
    // The draw the renderer kept ahead of mesh, drawn into a page and not taken yet, when the
    // palettes are what it was placed from, and its hull: for a model whose parts are still where
    // they were when it was placed, whatever the mesh holds now (a mesh shared between fish may
    // hold another fish's deformation since).
    const KeptLightmapDraw* MadeFor(const LightmapRenderer& renderer, const MeshWrapper& mesh,
        const SkinnedVertices::PaletteOf& palette, const std::vector<Vector3>** hull) const;
    // The draw made ahead that the kept draw is, drawn into a page, or null: the same renderer,
    // culling, subsets, placed vertices and sharp rectangle. A draw of a renderer drawn ahead is
    // taken either way.
    const KeptLightmapDraw* Take(const KeptLightmapDraw& draw, const PixelRect& sharpRect);
    // What the draws made ahead drew, from their pages into the bound targets 0 and 1 (the
    // second and first shared images).
    void Copy(IDirect3DDevice9* device, const std::vector<KeptLightmapDraw>& draws);
    const GlowPages& Pages() const { return m_pages; }
    // Drops what was kept; Release also the pages (the device's targets are gone).
    void Forget();
    void Release() { m_pages.Release(); }

private:
    struct Made {
        KeptLightmapDraw draw;
        bool taken = false; // its fish's turn came
        std::vector<Matrix4> palettes; // kPalette for each of the draw's subsets
        std::vector<Vector3> hull;
    };
    static constexpr size_t kPalette = SkinBinding::kMaxPalette;

    std::vector<Made> m_made;
    bool m_gathering = false;
    bool m_allowed = true;
    GlowPages m_pages;
    EffectRef m_copy;
    EffectRef m_sceneParameters;
};
