#include "engine/render/MultiTexturePass.h"

#include "engine/render/MaterialVisitor.h"
#include "engine/render/ShadowLayerTargets.h"

namespace {

// Depth test and culling of each layer.
const struct {
    DWORD zFunc;
    DWORD cull;
} kLayerStates[MultiTexturePass::kLayers] = {{D3DCMP_LESSEQUAL, D3DCULL_CCW}, {D3DCMP_LESSEQUAL, D3DCULL_CW},
    {D3DCMP_GREATEREQUAL, D3DCULL_CCW}, {D3DCMP_GREATEREQUAL, D3DCULL_CW}};

constexpr DWORD kAllChannels = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE
    | D3DCOLORWRITEENABLE_ALPHA;
const D3DRENDERSTATETYPE kWriteMasks[MultiTexturePass::kLayers]
    = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};

} // namespace

MultiTexturePass::MultiTexturePass(const StrongHandle<Material>& inner)
    : m_inner(inner), m_effect("Lightmap.fx")
{
}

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
    for (int i = 0; i < kLayers; ++i)
        m_device->SetRenderState(kWriteMasks[i], i == layer ? kAllChannels : 0);
    m_inner->Begin(&m_innerPasses, 0);
    m_layer = layer;
}

HRESULT MultiTexturePass::Begin(UINT* passes, DWORD flags)
{
    if (passes)
        *passes = 0;
    m_savedTarget.Release();
    if (!m_inner || !m_device)
        return E_FAIL;
    // Target 0 must never be null: without the layers there is nothing to draw into.
    m_layered = ShadowLayerTargets::Instance().Complete();
    if (!m_layered)
        return S_OK;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(m_device->GetRenderTarget(0, &target)))
        m_savedTarget.Attach(target);
    // The four layers at once, each pass letting only its own layer take the fish: one target
    // switch for the draw instead of one per layer.
    ShadowLayerTargets& layers = ShadowLayerTargets::Instance();
    for (int i = 0; i < kLayers; ++i)
        m_device->SetRenderTarget(static_cast<DWORD>(i), layers.Layer(i)->Surface());
    m_device->Clear(1, &m_clearRect, D3DCLEAR_TARGET, 0, 1.0f, 0);
    SetLayer(0);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_totalPasses = m_innerPasses * kLayers;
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
    const UINT inner = pass % m_innerPasses;
    const int layer = static_cast<int>(pass / m_innerPasses);
    if (inner == 0 && layer != m_layer) {
        m_inner->End();
        SetLayer(layer);
        m_device->SetRenderState(D3DRS_ZFUNC, kLayerStates[layer].zFunc);
        m_device->SetRenderState(D3DRS_CULLMODE, kLayerStates[layer].cull);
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
    if (m_savedTarget) {
        m_device->SetRenderTarget(0, m_savedTarget.Get());
        m_savedTarget.Release();
    }
    for (DWORD i = 1; i < kLayers; ++i)
        m_device->SetRenderTarget(i, nullptr);
    for (const D3DRENDERSTATETYPE mask : kWriteMasks)
        m_device->SetRenderState(mask, kAllChannels);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);

    ID3DXEffect* effect = m_effect.Effect();
    if (!effect)
        return S_OK;
    static const char* const kLayerNames[kLayers] = {"lightMap0", "lightMap1", "lightMap2", "lightMap3"};
    ShadowLayerTargets& layers = ShadowLayerTargets::Instance();
    for (int i = 0; i < kLayers; ++i)
        effect->SetTexture(kLayerNames[i], layers.Layer(i) ? layers.Layer(i)->Texture() : nullptr);
    effect->SetTechnique("MultiTexture4");
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    UINT count = 0;
    if (SUCCEEDED(effect->Begin(&count, 0))) {
        for (UINT p = 0; p < count; ++p) {
            effect->BeginPass(p);
            m_quad.Draw(m_device);
            effect->EndPass();
        }
        effect->End();
    }
    // The effect would hold on to the layers, which must be gone before the device can be reset.
    for (const char* name : kLayerNames)
        effect->SetTexture(name, nullptr);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    return S_OK;
}

void MultiTexturePass::Accept(MaterialVisitor& visitor)
{
    visitor.VisitMultiTexturePass(*this);
}
