#pragma once
// Four pre-transformed vertices (D3DFVF_XYZRHW | D3DFVF_TEX1: x, y in pixels, z, rhw, u, v) in the
// order top left, top right, bottom left, bottom right, drawn as a two-triangle strip: how a layer
// or a filtered image is laid over part of a target. rhw stays 0; z is 0 unless the quad is to be
// tested against the depth buffer at a depth of its own (a fish's nearest).

#include "engine/render/PixelRect.h"
#include "engine/render/ScreenRect.h"

#include <d3d9.h>

struct TargetQuad {
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

    struct Vertex {
        float x, y, z, rhw, u, v;
    };
    Vertex corners[4] = {};

    // The whole width x height target with the whole texture.
    static TargetQuad FullScreen(UINT width, UINT height);
    // The screen rectangle on a width x height target, texture coordinates alike.
    static TargetQuad FromScreenRect(UINT width, UINT height, const ScreenRect& rect);
    // The destination's corners, showing the source's rectangle of a texture the source's size.
    static TargetQuad FromPixelRects(const PixelRect& destination, const PixelRect& source);
    // The corners' pixel positions times s (texture coordinates kept): a quad of a half-size
    // target scaled by 2 covers the same part of the full-size one.
    TargetQuad& Scale(float s);

    // SetFVF and the strip.
    HRESULT Draw(IDirect3DDevice9* device) const;
};
static_assert(sizeof(TargetQuad::Vertex) == 24, "a quad vertex is 24 bytes");
