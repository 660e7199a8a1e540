#pragma once
// A glowing fish's lightmap draw kept to be made later, with everything it draws with: the glow
// batch keeps one while the world draws, and one may be made ahead of the world into a page of
// spare images.

#include "engine/math/Matrix4.h"
#include "engine/math/StrongHandle.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SkinnedVertices.h"
#include "engine/render/VertexSnapshots.h"

#include <d3d9.h>
#include <d3dx9.h>

#include <vector>

class LightmapRenderer;
class Material;
class MeshWrapper;

struct KeptLightmapDraw {
    int page = -1; // drawn already, ahead of the world, into this page of GlowPages
    PixelRect sharpRect;
    PixelRect reachRect; // holds every pixel it drew into its page
    LightmapRenderer* renderer = nullptr;
    StrongHandle<Material> owner; // keeps renderer alive
    StrongHandle<MeshWrapper> mesh;
    Matrix4 world; // "g_WorldMatrix": the identity for placed vertices
    DWORD cull = D3DCULL_CCW;
    size_t vertices = VertexSnapshots::kNone; // a copy of the mesh's, unless placed
    SkinnedVertices::Buffer placed;
    std::vector<size_t> subsets;
};

// Draws the kept draw through its renderer's lightmap effect, into the targets it binds or is told
// (LightmapEffect::DrawIntoPair), with the draw's culling and placing ("g_WorldMatrix" of
// `scene`); false when the effect had nothing to draw. The culling is left as the draw's.
bool DrawKeptLightmaps(IDirect3DDevice9* device, ID3DXEffect* scene, const KeptLightmapDraw& draw);
