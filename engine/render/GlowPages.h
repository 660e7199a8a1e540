#pragma once
// Spare pairs of glow images, the size of FishTargetPair's, into which glowing fish draw their
// lightmaps ahead of the world: each fish in a page whose other fish lie clear of its pixels, so
// that the page holds there what the shared images would hold at the fish's turn. The pages come
// in groups of kPerGroup, drawn into at once, with one more image per group that marks the pixels
// each page's fish drew (page i of the group in channel i: red, green, blue). Made as they are
// first asked for, up to kMost; gone with the device's targets.

#include "engine/math/StrongHandle.h"
#include "engine/render/RenderTarget.h"

#include <d3d9.h>

#include <vector>

class GlowPages {
public:
    static constexpr size_t kPerGroup = 3;
    // Enough that at a thousand fish every glowing fish finds a page (a fish that finds none has
    // its glow drawn at its turn, two target switches a round); each group costs one.
    static constexpr size_t kMost = 6 * kPerGroup;

    // The pair of page `index` (its first image takes lightmap 2, the second lightmaps 1 and 3, as
    // FishTargetPair's) and the marks of its group; null when there is no such page.
    RenderTarget* First(size_t index) const;
    RenderTarget* Second(size_t index) const;
    RenderTarget* Marks(size_t index) const;
    // Makes pages up to `count` (at most kMost) of width x height; how many there are.
    size_t Reserve(IDirect3DDevice9* device, size_t count, UINT width, UINT height);
    void Release();

private:
    struct Page {
        StrongHandle<RenderTarget> first;
        StrongHandle<RenderTarget> second;
    };
    std::vector<Page> m_pages;
    std::vector<StrongHandle<RenderTarget>> m_marks; // one per group
};
