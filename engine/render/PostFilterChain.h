#pragma once
// A chain of screen-space filters run over one rectangle of an image: each filter's passes draw a
// quad from the previous pass's output into the next target, alternating between the destination
// and a scratch target of the pool, so that with one pass per filter the last pass lands in the
// destination. A pass may shrink or grow the rectangle by its "fScaleX" and "fScaleY" annotations.

#include "engine/math/StrongHandle.h"
#include "engine/render/PixelRect.h"
#include "engine/render/PostFilter.h"
#include "engine/render/RenderTarget.h"

#include <memory>
#include <vector>

class PostFilterChain {
public:
    PostFilterChain() = default;
    PostFilterChain(const PostFilterChain&) = delete;
    PostFilterChain& operator=(const PostFilterChain&) = delete;

    // The bloom chain of the lightmap renderer: a 4x down-filter, two horizontal and vertical
    // Gaussian blur pairs and a 4x up-filter.
    static std::unique_ptr<PostFilterChain> MakeBloom();

    void Add(const char* fileName) { m_filters.push_back(std::make_unique<PostFilter>(fileName)); }
    // Every filter's reset.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    // The rectangle of the source to filter (on a target of its width and height) and the target
    // that receives the result of the next run (the chain lets go of it when the run ends).
    void SetTarget(const PixelRect& source, const StrongHandle<RenderTarget>& destination);
    // Runs the filters over the source texture. E_FAIL without a destination or filter; a failing
    // effect Begin, surface or target switch (a missing target among them) ends the run with its
    // failure. The device is left drawing into the last target: the caller restores its own.
    HRESULT Run(IDirect3DDevice9* device, IDirect3DTexture9* source);
    // Whether every filter can filter two images at once.
    bool CanRunPair() const;
    // Runs the filters over two source textures of the same size at once, the same rectangle of
    // each into its own destination (`second` is the one for the second source), with one target
    // switch a pass instead of two: each pass binds both outputs. The rest as Run.
    HRESULT RunPair(IDirect3DDevice9* device, IDirect3DTexture9* source, IDirect3DTexture9* secondSource,
        const StrongHandle<RenderTarget>& second);

    size_t Size() const { return m_filters.size(); }
    PostFilter& Filter(size_t i) const { return *m_filters[i]; }

private:
    // Run and RunPair: `second` and `secondSource` are null for one image.
    HRESULT RunFilters(IDirect3DDevice9* device, IDirect3DTexture9* source, IDirect3DTexture9* secondSource,
        const StrongHandle<RenderTarget>& second);

    std::vector<std::unique_ptr<PostFilter>> m_filters;
    StrongHandle<RenderTarget> m_destination;
    PixelRect m_rect;
};
