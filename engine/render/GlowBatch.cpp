#include "engine/render/GlowBatch.h"

#include "engine/render/ComPtr.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/LightmapRenderer.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/PeelBatch.h"
#include "engine/render/TargetQuad.h"

#include <algorithm>

namespace {

bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

} // namespace

GlowBatch& GlowBatch::Instance()
{
    static GlowBatch batch;
    return batch;
}

GlowBatch::GlowBatch()
    : m_chain(PostFilterChain::MakeBloom()), m_composite("Lightmap.fx"),
      m_sceneParameters("GlobalParameter.fx")
{
    DeviceEventHub::Instance().Register(this);
}

GlowBatch::~GlowBatch()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT GlowBatch::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    return m_chain->DeviceReset(device, backBuffer);
}

HRESULT GlowBatch::DeviceLost()
{
    Forget();
    return S_OK;
}

void GlowBatch::Forget()
{
    m_entries.clear();
    m_kept.clear();
    m_vertices.Forget();
    m_drawnAtOnce = false;
}

void GlowBatch::BeginDraw(IDirect3DDevice9* device, LightmapRenderer& renderer)
{
    KeptDraw& draw = m_kept.emplace_back();
    draw.renderer = &renderer;
    if (device)
        device->GetRenderState(D3DRS_CULLMODE, &draw.cull);
}

void GlowBatch::AddSubset(const StrongHandle<Material>& owner, const StrongHandle<MeshWrapper>& mesh,
    size_t subset, const Matrix4& world, INT bones, const Matrix4* palette)
{
    if (m_kept.empty())
        return;
    KeptDraw& draw = m_kept.back();
    if (!draw.mesh) {
        draw.owner = owner;
        draw.mesh = mesh;
        draw.world = world;
        draw.skinned = palette != nullptr;
        draw.bones = bones;
        draw.vertices = m_vertices.Take(mesh ? mesh->Mesh() : nullptr);
    }
    SubsetDraw& added = draw.subsets.emplace_back();
    added.subset = subset;
    if (palette)
        std::copy(palette, palette + SkinBinding::kMaxPalette, added.palette);
}

void GlowBatch::DrawKept(IDirect3DDevice9* device)
{
    if (m_kept.empty())
        return;
    const std::vector<std::pair<ID3DXMesh*, size_t>> found = m_vertices.TakeAll();
    DWORD cull = D3DCULL_CCW;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    ID3DXEffect* scene = m_sceneParameters.Effect();
    // Images drawn into at once hold glow already; else they hold the last batch's.
    bool clear = !m_drawnAtOnce;
    for (const KeptDraw& draw : m_kept) {
        if (!draw.renderer || !draw.mesh || !draw.mesh->Mesh())
            continue;
        LightmapEffect& lightmaps = draw.renderer->Lightmaps();
        device->SetRenderState(D3DRS_CULLMODE, draw.cull);
        device->SetTransform(D3DTS_WORLD, &draw.world);
        if (scene) {
            scene->SetInt("g_iNumBones", draw.bones);
            if (!draw.skinned)
                scene->SetMatrix("g_WorldMatrix", &draw.world);
        }
        m_vertices.Hold(draw.mesh->Mesh(), draw.vertices);
        UINT count = 0;
        lightmaps.Begin(&count, 0, clear);
        if (count == 0)
            continue;
        clear = false;
        for (const SubsetDraw& subset : draw.subsets) {
            if (draw.skinned && scene)
                scene->SetMatrixArray("mWorldMatrixArray", subset.palette, SkinBinding::kMaxPalette);
            if (FAILED(lightmaps.BeginPass(0)))
                continue;
            draw.mesh->DrawSubset(subset.subset, device);
            lightmaps.EndPass();
        }
        lightmaps.End();
    }
    for (const auto& [mesh, index] : found)
        m_vertices.Hold(mesh, index);
    device->SetRenderState(D3DRS_CULLMODE, cull);
}

void GlowBatch::FlushIfCovered(IDirect3DDevice9* device, const ScreenRect& rect)
{
    for (const Entry& entry : m_entries) {
        if (Overlap(entry.screen, rect)) {
            Flush(device);
            return;
        }
    }
}

void GlowBatch::BlurImages(IDirect3DDevice9* device, bool* blurredA, bool* blurredB)
{
    *blurredA = *blurredB = false;
    bool anyA = false, anyB = false;
    PixelRect all = m_entries.front().rect;
    for (const Entry& entry : m_entries) {
        if (!entry.blur)
            continue;
        anyA = anyA || entry.sharpA;
        anyB = anyB || entry.sharpB;
        all.left = std::min(all.left, entry.rect.left);
        all.top = std::min(all.top, entry.rect.top);
        all.right = std::max(all.right, entry.rect.right);
        all.bottom = std::max(all.bottom, entry.rect.bottom);
    }
    if (!anyA && !anyB)
        return;
    // The filters draw their quads with whatever culling is set: back-facing quads would vanish.
    DWORD cull = D3DCULL_CCW;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    if (cull != D3DCULL_CCW)
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    FishTargetPair& sharp = FishTargetPair::Instance();
    RenderTargetPair& blurred = RenderTargetPair::Instance();
    if (anyA && anyB && sharp.First() && sharp.Second() && m_chain->CanRunPair()) {
        // Both at once: half the target switches.
        m_chain->SetTarget(all, blurred.First());
        *blurredA = *blurredB = SUCCEEDED(
            m_chain->RunPair(device, sharp.First()->Texture(), sharp.Second()->Texture(), blurred.Second()));
    } else {
        if (anyB && sharp.Second()) {
            m_chain->SetTarget(all, blurred.Second());
            *blurredB = SUCCEEDED(m_chain->Run(device, sharp.Second()->Texture()));
        }
        if (anyA && sharp.First()) {
            m_chain->SetTarget(all, blurred.First());
            *blurredA = SUCCEEDED(m_chain->Run(device, sharp.First()->Texture()));
        }
    }
    if (cull != D3DCULL_CCW)
        device->SetRenderState(D3DRS_CULLMODE, cull);
}

void GlowBatch::Flush(IDirect3DDevice9* device)
{
    if (m_entries.empty() || !device) {
        Forget();
        return;
    }
    // The glow lies over the fish's layers: they go to the frame first. The multi-texture layers
    // are bound as targets, so they go before anything is drawn elsewhere; the peeled fish go
    // after the glow's own images are drawn and blurred (which never read the frame), so that the
    // frame is switched to once for both their blend and the glow.
    LayerBatch::Instance().Flush(device);
    ComPtr<IDirect3DSurface9> frame;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        frame.Attach(target);
    DrawKept(device);
    bool blurredA = false, blurredB = false;
    BlurImages(device, &blurredA, &blurredB);
    if (frame)
        device->SetRenderTarget(0, frame.Get());
    PeelBatch::Instance().Flush(device);

    ID3DXEffect* effect = m_composite.Effect();
    FishTargetPair& sharp = FishTargetPair::Instance();
    RenderTargetPair& blurred = RenderTargetPair::Instance();
    if (effect) {
        // Each rectangle holds only its own fish's glow, so every fish reads the same images.
        effect->SetTexture("lightMap0", sharp.First() ? sharp.First()->Texture() : nullptr);
        effect->SetTexture("lightMap1", sharp.Second() ? sharp.Second()->Texture() : nullptr);
        effect->SetTexture("lightMap2", blurredA && blurred.First() ? blurred.First()->Texture() : nullptr);
        effect->SetTexture("lightMap3", blurredB && blurred.Second() ? blurred.Second()->Texture() : nullptr);
        for (const bool blur : {true, false}) {
            effect->SetTechnique(blur ? "AddQuadLightmap4" : "AddQuadLightmap2");
            UINT count = 0;
            if (FAILED(effect->Begin(&count, 0)))
                continue;
            for (UINT p = 0; p < count; ++p) {
                effect->BeginPass(p);
                for (const Entry& entry : m_entries) {
                    if (entry.blur != blur)
                        continue;
                    effect->SetValue("lightParam", entry.light, sizeof entry.light);
                    effect->CommitChanges();
                    TargetQuad quad = TargetQuad::FromPixelRects(entry.rect, entry.rect);
                    quad.Scale(2.0f);
                    quad.Draw(device);
                }
                effect->EndPass();
            }
            effect->End();
        }
        // The effect would hold on to the images, which must be gone before the device can be reset.
        for (const char* name : {"lightMap0", "lightMap1", "lightMap2", "lightMap3"})
            effect->SetTexture(name, nullptr);
    }
    Forget();
}
