/*
 * Keeps the four shadow layers bound as render targets across many fish and decides how they reach
 * the frame. BindLayers stores the current target 0 as the frame, then either replaces it with the
 * layers at targets 0 to 3 or, when deferred and the device checks pass, binds them beside it at
 * targets 1 to 4 with their depths at 5. Write masks, one bit per target in SetWriteMasks, choose
 * which targets take a draw. Flush ends the binding: beside the frame it only unbinds, otherwise
 * it restores the frame and blends every gathered entry's quad through Blend. A device loss drops
 * the gathered state without touching the device.
 */
#include "engine/render/LayerBatch.h"

#include "engine/render/DeviceEventHub.h"
#include "engine/render/PixelRect.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/ShadowDepthTargets.h"
#include "engine/render/ShadowLayerTargets.h"

namespace {

constexpr DWORD kAllChannels = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE
    | D3DCOLORWRITEENABLE_ALPHA;
// The frame and the four layers beside it, and after them the depths of the layers filled in one
// draw.
constexpr DWORD kBesideTargets = LayerBatch::kLayers + 1;
// Target 5, one past the four layers that sit beside the frame at targets 1 to 4.
constexpr DWORD kDepthsTarget = kBesideTargets;
// Indexed by target number, 0 to 5, so bit i of a mask set maps to kWriteMasks[i].
const D3DRENDERSTATETYPE kWriteMasks[kDepthsTarget + 1] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
    D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3, D3DRS_COLORWRITEENABLE4, D3DRS_COLORWRITEENABLE5};
constexpr unsigned kFrameOnly = 1u;
// (1 << 5) - 1 is 0b11111; clearing bit 0 leaves 0b11110, targets 1 to 4.
constexpr unsigned kLayersOnly = ((1u << kBesideTargets) - 1) & ~kFrameOnly;
constexpr unsigned kDepthsOnly = 1u << kDepthsTarget;

} // namespace

LayerBatch& LayerBatch::Instance()
{
    // Built on the first call, so registration with the hub happens then rather than at program
    // start.
    static LayerBatch batch;
    return batch;
}

LayerBatch::LayerBatch() : m_effect("Lightmap.fx")
{
    DeviceEventHub::Instance().Register(this);
}

LayerBatch::~LayerBatch()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT LayerBatch::DeviceLost()
{
    // Only forgets: the frame reference is released and every flag cleared, and nothing is set on
    // the lost device, so the next Bind starts over.
    m_entries.clear();
    m_frame.Release();
    m_bound = false;
    m_besideFrame = false;
    m_depthsBound = false;
    return S_OK;
}

void LayerBatch::SetWriteMasks(IDirect3DDevice9* device, unsigned written)
{
    // Example: kLayersOnly | kDepthsOnly, 0b111110, turns targets 1 to 5 on and target 0 off.
    for (DWORD i = 0; i <= kDepthsTarget; ++i)
        device->SetRenderState(kWriteMasks[i], (written >> i) & 1u ? kAllChannels : 0);
}

void LayerBatch::WriteOnlyLayer(IDirect3DDevice9* device, int layer) const
{
    // Layer 2 is target 3 beside the frame and target 2 otherwise; off the frame, layer 0 shares
    // bit 0 with kFrameOnly.
    SetWriteMasks(device, 1u << (FirstLayerTarget() + static_cast<DWORD>(layer)));
}

void LayerBatch::WriteAllLayers(IDirect3DDevice9* device) const
{
    // Without the depths target the masks are left as they are.
    if (m_depthsBound)
        SetWriteMasks(device, kLayersOnly | kDepthsOnly);
}

void LayerBatch::WriteFrameOnly(IDirect3DDevice9* device) const
{
    SetWriteMasks(device, kFrameOnly);
}

bool LayerBatch::DepthsFit(IDirect3DDevice9* device, IDirect3DSurface9* frame)
{
    ID3DXEffect* effect = m_effect.Effect();
    RenderTarget* depths = ShadowDepthTargets::Instance().LayerDepths();
    D3DCAPS9 caps = {};
    D3DSURFACE_DESC frameDesc = {}, depthsDesc = {};
    // Needs more than five simultaneous targets, the at-once technique to validate and a depths
    // surface sized like the frame; a null effect, frame or depths gives false.
    return effect && frame && depths && depths->Surface()
        && SUCCEEDED(effect->ValidateTechnique("MultiTextureAtOnceOverFrame"))
        && SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.NumSimultaneousRTs > kDepthsTarget
        && SUCCEEDED(frame->GetDesc(&frameDesc)) && SUCCEEDED(depths->Surface()->GetDesc(&depthsDesc))
        && frameDesc.Width == depthsDesc.Width && frameDesc.Height == depthsDesc.Height;
}

bool LayerBatch::CanBindAtOnceBesideFrame(IDirect3DDevice9* device)
{
    // Once bound, answers from what BindLayers decided instead of asking the device again.
    if (m_bound)
        return m_besideFrame && m_depthsBound;
    if (!device || !m_deferred || !ShadowLayerTargets::Instance().Complete())
        return false;
    ComPtr<IDirect3DSurface9> frame;
    IDirect3DSurface9* target = nullptr;
    // The reference GetRenderTarget adds is owned by the local and released on return; nothing is
    // bound here.
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        frame.Attach(target);
    // DepthsFit runs only when the layers could go beside the frame at all.
    return CanBindBesideFrame(device, frame.Get()) && DepthsFit(device, frame.Get());
}

bool LayerBatch::CanBindBesideFrame(IDirect3DDevice9* device, IDirect3DSurface9* frame)
{
    ID3DXEffect* effect = m_effect.Effect();
    D3DCAPS9 caps = {};
    D3DSURFACE_DESC frameDesc = {}, layerDesc = {};
    // Layer 0 stands for all four; both callers check Complete() first.
    IDirect3DSurface9* layer = ShadowLayerTargets::Instance().Layer(0)->Surface();
    return effect && frame && layer && SUCCEEDED(effect->ValidateTechnique("MultiTextureOverFrame"))
        && SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.NumSimultaneousRTs >= kBesideTargets
        && SUCCEEDED(frame->GetDesc(&frameDesc)) && SUCCEEDED(layer->GetDesc(&layerDesc))
        && frameDesc.Width == layerDesc.Width && frameDesc.Height == layerDesc.Height
        && frameDesc.MultiSampleType == D3DMULTISAMPLE_NONE
        && layerDesc.MultiSampleType == D3DMULTISAMPLE_NONE;
}

bool LayerBatch::Bind(IDirect3DDevice9* device)
{
    // Binds the layers either way, replacing the frame when they cannot go beside it.
    return BindLayers(device, false);
}

void LayerBatch::BindBesideFrame(IDirect3DDevice9* device)
{
    // Leaves nothing bound unless the layers can go beside the frame.
    BindLayers(device, true);
}

bool LayerBatch::BindLayers(IDirect3DDevice9* device, bool onlyBeside)
{
    // A second bind keeps the first frame and the first choice of binding.
    if (m_bound)
        return true;
    ShadowLayerTargets& layers = ShadowLayerTargets::Instance();
    // Target 0 must never be null: without the layers there is nothing to draw into.
    if (!device || !layers.Complete())
        return false;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        m_frame.Attach(target);
    m_besideFrame = m_deferred && CanBindBesideFrame(device, m_frame.Get());
    if (onlyBeside && !m_besideFrame) {
        // Nothing has been set on the device yet, so releasing the frame undoes everything.
        m_frame.Release();
        return false;
    }
    // Off the frame, layer 0 takes target 0 and the frame is off the device until Flush.
    const DWORD first = FirstLayerTarget();
    for (int i = 0; i < kLayers; ++i)
        device->SetRenderTarget(first + static_cast<DWORD>(i), layers.Layer(i)->Surface());
    if (m_besideFrame) {
        // The depths count as bound only if the set succeeded, so LayersAtOnce never claims a
        // target the device refused.
        m_depthsBound = DepthsFit(device, m_frame.Get())
            && SUCCEEDED(device->SetRenderTarget(
                kDepthsTarget, ShadowDepthTargets::Instance().LayerDepths()->Surface()));
        // Only the frame is written until a fish turns its layers on; off the frame the masks stay
        // as found.
        SetWriteMasks(device, kFrameOnly);
    }
    m_bound = true;
    return true;
}

void LayerBatch::ClearBesideFrame(IDirect3DDevice9* device, const D3DRECT& rect)
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || !m_besideFrame)
        return;
    // A clear would clear the frame too: a quad writes nothing into it.
    SetWriteMasks(device, kLayersOnly | (m_depthsBound ? kDepthsOnly : 0u));
    const D3DSURFACE_DESC& back = DeviceEventHub::Instance().BackBufferDesc();
    const PixelRect pixels = {static_cast<float>(rect.x1), static_cast<float>(rect.y1),
        static_cast<float>(rect.x2), static_cast<float>(rect.y2), back.Width, back.Height};
    effect->SetTechnique("ClearLayers");
    UINT count = 0;
    if (SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
            TargetQuad::FromPixelRects(pixels, pixels).Draw(device);
            effect->EndPass();
        }
        effect->End();
    }
    // Back to frame only, the state BindLayers leaves beside the frame.
    SetWriteMasks(device, kFrameOnly);
}

void LayerBatch::BlendBesideFrame(IDirect3DDevice9* device, const TargetQuad& quad, bool filledAtOnce)
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || !m_besideFrame)
        return;
    SetWriteMasks(device, kFrameOnly);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // The at-once technique needs the depths target; without it a filled-at-once draw falls back
    // to the per-layer technique.
    effect->SetTechnique(
        filledAtOnce && m_depthsBound ? "MultiTextureAtOnceOverFrame" : "MultiTextureOverFrame");
    UINT count = 0;
    if (SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
            quad.Draw(device);
            effect->EndPass();
        }
        effect->End();
    }
    // Z writes are turned back on whatever the passes left.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void LayerBatch::FlushIfCovered(IDirect3DDevice9* device, const D3DRECT& clearRect)
{
    for (const Entry& entry : m_entries) {
        // One flush empties every entry, so the first meeting rectangle ends the search.
        if (ClearRectsMeet(entry.clearRect, clearRect)) {
            Flush(device);
            return;
        }
    }
}

void LayerBatch::Flush(IDirect3DDevice9* device)
{
    if (!m_bound || !device)
        return;
    m_bound = false;
    if (m_besideFrame) {
        // Everything was laid over the frame already.
        m_besideFrame = false;
        // Unbinds targets 1 to 4; each fish has already laid its layers over the frame, so nothing
        // is blended.
        for (DWORD i = 1; i < kBesideTargets; ++i)
            device->SetRenderTarget(i, nullptr);
        if (m_depthsBound)
            device->SetRenderTarget(kDepthsTarget, nullptr);
        m_depthsBound = false;
        // 0b11111 turns targets 0 to 4 on and leaves target 5 off.
        SetWriteMasks(device, kFrameOnly | kLayersOnly);
        m_frame.Release();
        m_entries.clear();
        return;
    }
    if (m_frame) {
        // The frame goes back at target 0, displacing layer 0; the loop below unbinds layers 1 to
        // 3.
        device->SetRenderTarget(0, m_frame.Get());
        m_frame.Release();
    }
    for (DWORD i = 1; i < kLayers; ++i)
        device->SetRenderTarget(i, nullptr);
    SetWriteMasks(device, kFrameOnly | kLayersOnly);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Blend(device);
    // Entries are dropped only after they were blended.
    m_entries.clear();
}

void LayerBatch::Blend(IDirect3DDevice9* device)
{
    ID3DXEffect* effect = m_effect.Effect();
    // With nothing gathered, no technique is set and Z writes stay as they are.
    if (!effect || m_entries.empty())
        return;
    static const char* const kLayerNames[kLayers] = {"lightMap0", "lightMap1", "lightMap2", "lightMap3"};
    ShadowLayerTargets& layers = ShadowLayerTargets::Instance();
    for (int i = 0; i < kLayers; ++i)
        effect->SetTexture(kLayerNames[i], layers.Layer(i) ? layers.Layer(i)->Texture() : nullptr);
    effect->SetTechnique("MultiTexture4");
    // Z writes are off so the blend quads leave the depth buffer unchanged.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    UINT count = 0;
    if (SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
            // Every entry's quad is drawn in each pass, inside one Begin for the whole batch.
            for (const Entry& entry : m_entries)
                entry.quad.Draw(device);
            effect->EndPass();
        }
        effect->End();
    }
    // The effect would hold on to the layers, which must be gone before the device can be reset.
    for (const char* name : kLayerNames)
        effect->SetTexture(name, nullptr);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
