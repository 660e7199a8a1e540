#include "engine/render/LayerBatch.h"

#include "engine/render/DeviceEventHub.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/ShadowLayerTargets.h"

namespace {

constexpr DWORD kAllChannels = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE
    | D3DCOLORWRITEENABLE_ALPHA;
const D3DRENDERSTATETYPE kWriteMasks[LayerBatch::kLayers]
    = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};

} // namespace

LayerBatch& LayerBatch::Instance()
{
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
    m_entries.clear();
    m_frame.Release();
    m_bound = false;
    return S_OK;
}

bool LayerBatch::Bind(IDirect3DDevice9* device)
{
    if (m_bound)
        return true;
    ShadowLayerTargets& layers = ShadowLayerTargets::Instance();
    // Target 0 must never be null: without the layers there is nothing to draw into.
    if (!device || !layers.Complete())
        return false;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        m_frame.Attach(target);
    for (int i = 0; i < kLayers; ++i)
        device->SetRenderTarget(static_cast<DWORD>(i), layers.Layer(i)->Surface());
    m_bound = true;
    return true;
}

void LayerBatch::FlushIfCovered(IDirect3DDevice9* device, const D3DRECT& clearRect)
{
    for (const Entry& entry : m_entries) {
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
    if (m_frame) {
        device->SetRenderTarget(0, m_frame.Get());
        m_frame.Release();
    }
    for (DWORD i = 1; i < kLayers; ++i)
        device->SetRenderTarget(i, nullptr);
    for (const D3DRENDERSTATETYPE mask : kWriteMasks)
        device->SetRenderState(mask, kAllChannels);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Blend(device);
    m_entries.clear();
}

void LayerBatch::Blend(IDirect3DDevice9* device)
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || m_entries.empty())
        return;
    static const char* const kLayerNames[kLayers] = {"lightMap0", "lightMap1", "lightMap2", "lightMap3"};
    ShadowLayerTargets& layers = ShadowLayerTargets::Instance();
    for (int i = 0; i < kLayers; ++i)
        effect->SetTexture(kLayerNames[i], layers.Layer(i) ? layers.Layer(i)->Texture() : nullptr);
    effect->SetTechnique("MultiTexture4");
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    UINT count = 0;
    if (SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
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
