#include "engine/render/PeelBatch.h"

#include "engine/render/DeviceEventHub.h"
#include "engine/render/LayerBatch.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/ShadowDepthTargets.h"
#include "engine/render/ShadowLayerPass.h"
#include "engine/render/ShadowLayerTargets.h"

#include <algorithm>

PeelBatch& PeelBatch::Instance()
{
    static PeelBatch batch;
    return batch;
}

PeelBatch::PeelBatch() : m_sceneParameters("GlobalParameter.fx")
{
    DeviceEventHub::Instance().Register(this);
}

PeelBatch::~PeelBatch()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT PeelBatch::DeviceLost()
{
    Forget();
    return S_OK;
}

bool PeelBatch::Ready()
{
    return ShadowLayerTargets::Instance().Complete() && ShadowDepthTargets::Instance().Complete();
}

void PeelBatch::FlushIfCovered(IDirect3DDevice9* device, const D3DRECT& clearRect)
{
    for (const Entry& entry : m_entries) {
        if (ClearRectsMeet(entry.clearRect, clearRect)) {
            Flush(device);
            return;
        }
    }
}

PeelBatch::Entry& PeelBatch::Add(
    const StrongHandle<Material>& material, ShadowLayerPass& pass, const StrongHandle<MeshWrapper>& mesh)
{
    Entry& entry = m_entries.emplace_back();
    entry.material = material;
    entry.pass = &pass;
    entry.mesh = mesh;
    entry.clearRect = pass.ClearRect();
    entry.quad = pass.Quad();
    // After every gathered fish it covers: those are blended over the frame before it.
    for (size_t i = 0; i + 1 < m_entries.size(); ++i) {
        const Entry& under = m_entries[i];
        if (under.round >= entry.round && ClearRectsMeet(under.clearRect, entry.clearRect))
            entry.round = under.round + 1;
    }
    m_rounds = std::max(m_rounds, entry.round + 1);
    if (ID3DXMesh* vertices = mesh ? mesh->Mesh() : nullptr)
        entry.vertices = m_vertices.Take(vertices);
    return entry;
}

void PeelBatch::Forget()
{
    m_entries.clear();
    m_rounds = 0;
    m_vertices.Forget();
}

void PeelBatch::Flush(IDirect3DDevice9* device)
{
    if (m_entries.empty() || !device)
        return;
    // Multi-texture fish drawn since into the same layers go to the frame first.
    LayerBatch::Instance().Flush(device);
    ID3DXEffect* effect = m_entries.front().pass->Effect();
    if (!effect || !Ready()) {
        Forget();
        return;
    }
    // A fish about to join may have moved its mesh's parts already: each mesh is found as it is
    // and left so.
    const std::vector<std::pair<ID3DXMesh*, size_t>> found = m_vertices.TakeAll();
    ComPtr<IDirect3DSurface9> frame;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)))
        frame.Attach(target);
    for (size_t round = 0; round < m_rounds; ++round) {
        m_rects.clear();
        m_quads.clear();
        for (const Entry& entry : m_entries) {
            if (entry.round == round) {
                m_rects.push_back(entry.clearRect);
                m_quads.push_back(entry.quad);
            }
        }
        for (UINT layer = 0; layer < ShadowLayerPass::kLayers; ++layer) {
            ShadowLayerPass::BindLayer(
                device, effect, layer, m_rects.data(), static_cast<DWORD>(m_rects.size()));
            for (const Entry& entry : m_entries) {
                if (entry.round == round)
                    DrawLayer(device, layer, entry);
            }
        }
        if (frame)
            device->SetRenderTarget(0, frame.Get());
        // Left bound, the depth image would take every later draw's second output.
        device->SetRenderTarget(1, nullptr);
        ShadowLayerPass::BlendLayers(device, effect, m_quads.data(), m_quads.size());
    }
    for (const auto& [mesh, index] : found)
        m_vertices.Hold(mesh, index);
    Forget();
}

void PeelBatch::DrawLayer(IDirect3DDevice9* device, UINT layer, const Entry& entry)
{
    ID3DXEffect* effect = entry.pass->Effect();
    UINT passes = 0;
    if (!effect || FAILED(entry.pass->BeginEffect(&passes)))
        return;
    ID3DXEffect* scene = m_sceneParameters.Effect();
    if (layer < passes) {
        if (scene) {
            scene->SetInt("g_iNumBones", entry.bones);
            if (!entry.skinned)
                scene->SetMatrix("g_WorldMatrix", &entry.world);
        }
        device->SetTransform(D3DTS_WORLD, &entry.world);
        if (entry.mesh && entry.mesh->Mesh())
            m_vertices.Hold(entry.mesh->Mesh(), entry.vertices);
        for (const SubsetDraw& draw : entry.draws) {
            if (entry.skinned && scene)
                scene->SetMatrixArray("mWorldMatrixArray", draw.palette, SkinBinding::kMaxPalette);
            if (FAILED(effect->BeginPass(layer)))
                continue;
            entry.mesh->DrawSubset(draw.subset, device);
            effect->EndPass();
        }
    }
    effect->End();
}
