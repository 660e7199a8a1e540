#include "engine/render/MultiTexturePass.h"

#include "engine/render/LayerBatch.h"
#include "engine/render/MaterialVisitor.h"
#include "engine/render/ShadowLayerTargets.h"

#include <utility>

namespace {

// Depth test and culling of each layer.
const struct {
    DWORD zFunc;
    DWORD cull;
} kLayerStates[MultiTexturePass::kLayers] = {{D3DCMP_LESSEQUAL, D3DCULL_CCW}, {D3DCMP_LESSEQUAL, D3DCULL_CW},
    {D3DCMP_GREATEREQUAL, D3DCULL_CCW}, {D3DCMP_GREATEREQUAL, D3DCULL_CW}};

// The stencil states the four draws set, put back at the end.
constexpr D3DRENDERSTATETYPE kStencilStateList[MultiTexturePass::kStencilStates]
    = {D3DRS_STENCILENABLE, D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK,
        D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS};

} // namespace

MultiTexturePass::MultiTexturePass(const StrongHandle<Material>& inner) : m_inner(inner) { }

HRESULT MultiTexturePass::DeviceCreated(IDirect3DDevice9* device)
{
    m_device = device;
    return m_inner ? m_inner->DeviceCreated(device) : S_OK;
}

HRESULT MultiTexturePass::DeviceDestroyed()
{
    m_device = nullptr;
    return m_inner ? m_inner->DeviceDestroyed() : S_OK;
}

HRESULT MultiTexturePass::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    if (backBuffer) {
        m_width = backBuffer->Width;
        m_height = backBuffer->Height;
    }
    return m_inner ? m_inner->DeviceReset(device, backBuffer) : S_OK;
}

HRESULT MultiTexturePass::DeviceLost()
{
    return m_inner ? m_inner->DeviceLost() : S_OK;
}

HRESULT MultiTexturePass::InitFromMaterial(
    IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader)
{
    return m_inner ? m_inner->InitFromMaterial(device, record, loader) : E_FAIL;
}

HRESULT MultiTexturePass::PrepareMesh(ID3DXMesh*& mesh)
{
    return m_inner ? m_inner->PrepareMesh(mesh) : S_OK;
}

bool MultiTexturePass::SetObjectBounds(const BoundingBox& box, const Matrix4& world)
{
    if (m_inner)
        m_inner->SetObjectBounds(box, world);
    const ScreenRect rect = ProjectBoxToScreen(m_device, box, world);
    const PixelRect pixels = PixelRect::FromScreenRect(m_width, m_height, rect);
    m_quad = TargetQuad::FromPixelRects(pixels, pixels);
    m_clearRect = NdcToClearRect(rect, m_width, m_height);
    return true;
}

void MultiTexturePass::SetLayer(int layer)
{
    LayerBatch::Instance().WriteOnlyLayer(m_device, layer);
    m_inner->Begin(&m_innerPasses, 0);
    m_layer = layer;
}

HRESULT MultiTexturePass::Begin(UINT* passes, DWORD flags)
{
    if (passes)
        *passes = 0;
    if (!m_inner || !m_device)
        return E_FAIL;
    // The four layers at once, each pass letting only its own layer take the fish: one target
    // switch for the draw instead of one per layer, and none while the batch keeps them bound.
    LayerBatch& batch = LayerBatch::Instance();
    batch.FlushIfCovered(m_device, m_clearRect);
    m_layered = batch.Bind(m_device);
    if (!m_layered)
        return S_OK;
    // Where the layers' depths lie beside them, the inner material fills all four in one draw:
    // each triangle goes through the driver once instead of four times.
    m_atOnce = batch.LayersAtOnce() && m_inner->FillLayersAtOnce(true);
    if (batch.BesideFrame())
        batch.ClearBesideFrame(m_device, m_clearRect);
    else
        m_device->Clear(1, &m_clearRect, D3DCLEAR_TARGET, 0, 1.0f, 0);
    if (m_atOnce) {
        // Its technique sets its own culling (none) and depth writes (none).
        batch.WriteAllLayers(m_device);
        m_inner->Begin(&m_innerPasses, 0);
        m_layer = 0;
    } else {
        BeginStencil();
        SetLayer(0);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        LayerStencil(0);
    }
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_totalPasses = m_atOnce ? m_innerPasses : m_innerPasses * kLayers;
    m_currentPass = 0;
    if (passes)
        *passes = m_totalPasses;
    return S_OK;
}

HRESULT MultiTexturePass::BeginPass(UINT pass)
{
    if (!m_layered || pass >= m_totalPasses || m_innerPasses == 0)
        return E_FAIL;
    m_currentPass = pass;
    if (m_atOnce)
        return m_inner->BeginPass(pass);
    const UINT inner = pass % m_innerPasses;
    const int layer = static_cast<int>(pass / m_innerPasses);
    if (inner == 0 && layer != m_layer) {
        m_inner->End();
        SetLayer(layer);
        m_device->SetRenderState(D3DRS_ZFUNC, kLayerStates[layer].zFunc);
        m_device->SetRenderState(D3DRS_CULLMODE, kLayerStates[layer].cull);
        LayerStencil(layer);
    }
    return m_inner->BeginPass(inner);
}

HRESULT MultiTexturePass::EndPass()
{
    return m_layered ? m_inner->EndPass() : E_FAIL;
}

HRESULT MultiTexturePass::End()
{
    if (!m_layered)
        return m_inner ? S_OK : E_FAIL;
    m_layered = false;
    m_inner->End();
    EndStencil();
    const bool atOnce = std::exchange(m_atOnce, false);
    if (atOnce)
        m_inner->FillLayersAtOnce(false);
    LayerBatch& batch = LayerBatch::Instance();
    if (batch.BesideFrame()) {
        batch.BlendBesideFrame(m_device, m_quad, atOnce);
        return S_OK;
    }
    batch.Add(m_clearRect, m_quad);
    if (!batch.Deferred())
        batch.Flush(m_device);
    return S_OK;
}

void MultiTexturePass::BeginStencil()
{
    // Drawn one by one, the farthest layers are tested against the depths the nearest left: where
    // neither of the nearest came, something drawn before the fish lies in front of all of it,
    // and the frame's depth there says nothing of the fish's farthest surfaces, which would come
    // through. The stencil marks where the nearest came, and only there may the farthest.
    // The clear fails where the depth buffer has no stencil (or there is none): nothing is marked.
    m_stencil = SUCCEEDED(m_device->Clear(1, &m_clearRect, D3DCLEAR_STENCIL, 0, 1.0f, 0));
    if (!m_stencil)
        return;
    for (int i = 0; i < kStencilStates; ++i)
        m_device->GetRenderState(kStencilStateList[i], &m_savedStencil[i]);
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILREF, 1);
    m_device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    m_device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
}

void MultiTexturePass::LayerStencil(int layer)
{
    if (!m_stencil)
        return;
    const bool nearest = layer < 2;
    m_device->SetRenderState(D3DRS_STENCILFUNC, nearest ? D3DCMP_ALWAYS : D3DCMP_EQUAL);
    m_device->SetRenderState(D3DRS_STENCILPASS, nearest ? D3DSTENCILOP_REPLACE : D3DSTENCILOP_KEEP);
}

void MultiTexturePass::EndStencil()
{
    if (!std::exchange(m_stencil, false))
        return;
    for (int i = 0; i < kStencilStates; ++i)
        m_device->SetRenderState(kStencilStateList[i], m_savedStencil[i]);
}

void MultiTexturePass::Accept(MaterialVisitor& visitor)
{
    visitor.VisitMultiTexturePass(*this);
}
