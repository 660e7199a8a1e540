#include "engine/render/GlowBatch.h"

#include "engine/render/ComPtr.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/LayerBatch.h"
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

GlowBatch::GlowBatch() : m_chain(PostFilterChain::MakeBloom()), m_composite("Lightmap.fx")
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
    m_entries.clear();
    return S_OK;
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
    if (anyB && sharp.Second()) {
        m_chain->SetTarget(all, blurred.Second());
        *blurredB = SUCCEEDED(m_chain->Run(device, sharp.Second()->Texture()));
    }
    if (anyA && sharp.First()) {
        m_chain->SetTarget(all, blurred.First());
        *blurredA = SUCCEEDED(m_chain->Run(device, sharp.First()->Texture()));
    }
    if (cull != D3DCULL_CCW)
        device->SetRenderState(D3DRS_CULLMODE, cull);
}

void GlowBatch::Flush(IDirect3DDevice9* device)
{
    if (m_entries.empty() || !device)
        return;
    // The glow lies over the fish's layers: they go to the frame first.
    LayerBatch::Instance().Flush(device);
    PeelBatch::Instance().Flush(device);
    ComPtr<IDirect3DSurface9> frame;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        frame.Attach(target);
    bool blurredA = false, blurredB = false;
    BlurImages(device, &blurredA, &blurredB);
    if (frame)
        device->SetRenderTarget(0, frame.Get());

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
    m_entries.clear();
}
