#include "engine/render/PostFilterChain.h"

#include "engine/render/ComPtr.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/TargetQuad.h"

std::unique_ptr<PostFilterChain> PostFilterChain::MakeBloom()
{
    auto chain = std::make_unique<PostFilterChain>();
    chain->Add("PostProcess\\PP_ColorDownFilter4.fx");
    chain->Add("PostProcess\\PP_ColorGBlurH.fx");
    chain->Add("PostProcess\\PP_ColorGBlurV.fx");
    chain->Add("PostProcess\\PP_ColorGBlurH.fx");
    chain->Add("PostProcess\\PP_ColorGBlurV.fx");
    chain->Add("PostProcess\\PP_ColorUpFilter4.fx");
    return chain;
}

HRESULT PostFilterChain::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    for (const auto& filter : m_filters)
        filter->DeviceReset(device, backBuffer);
    return S_OK;
}

void PostFilterChain::SetTarget(const PixelRect& source, const StrongHandle<RenderTarget>& destination)
{
    m_rect = source;
    m_destination = destination;
}

HRESULT PostFilterChain::Run(IDirect3DDevice9* device, IDirect3DTexture9* source)
{
    // The destination serves this run only: held on, a default-pool target would outlive the
    // device's loss and keep it from being reset.
    const StrongHandle<RenderTarget> destination = m_destination;
    m_destination.Reset();
    if (!destination || m_filters.empty() || !device)
        return E_FAIL;
    const StrongHandle<RenderTarget> scratch = RenderTargetPool::Instance().Get(
        static_cast<uint16_t>(m_rect.width), static_cast<uint16_t>(m_rect.height), device);
    RenderTarget* pair[2];
    if (m_filters.size() % 2) {
        pair[0] = destination.Get();
        pair[1] = scratch.Get();
    } else {
        pair[0] = scratch.Get();
        pair[1] = destination.Get();
    }
    int index = 0;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

    PixelRect rect = m_rect;
    bool first = true;
    for (const auto& filter : m_filters) {
        ID3DXEffect* effect = filter->Effect();
        if (!effect)
            return E_FAIL;
        effect->SetTechnique("PostProcess");
        UINT count = 0;
        HRESULT result = effect->Begin(&count, 0);
        if (FAILED(result))
            return result;
        for (UINT i = 0; i < count; ++i) {
            const PixelRect from = rect;
            D3DXHANDLE pass = effect->GetPass(filter->Technique(), i);
            FLOAT scale = 1.0f;
            if (pass) {
                D3DXHANDLE x = effect->GetAnnotationByName(pass, "fScaleX");
                if (x && SUCCEEDED(effect->GetFloat(x, &scale))) {
                    rect.left *= scale;
                    rect.right *= scale;
                }
                D3DXHANDLE y = effect->GetAnnotationByName(pass, "fScaleY");
                if (y && SUCCEEDED(effect->GetFloat(y, &scale))) {
                    rect.top *= scale;
                    rect.bottom *= scale;
                }
            }
            const TargetQuad quad = TargetQuad::FromPixelRects(rect, from);
            const D3DRECT clear = rect.ToD3DRect();
            RenderTarget* input = first ? nullptr : pair[1 - index];
            effect->SetTexture("g_txSrcColor", first ? source : (input ? input->Texture() : nullptr));
            first = false;
            // A target that could not be made has no surface to draw into.
            IDirect3DTexture9* texture = pair[index] ? pair[index]->Texture() : nullptr;
            ComPtr<IDirect3DSurface9> surface;
            IDirect3DSurface9* level = nullptr;
            result = texture ? texture->GetSurfaceLevel(0, &level) : E_FAIL;
            surface.Attach(level);
            if (SUCCEEDED(result))
                result = device->SetRenderTarget(0, surface.Get());
            if (FAILED(result)) {
                effect->End();
                effect->SetTexture("g_txSrcColor", nullptr);
                return result;
            }
            device->Clear(1, &clear, D3DCLEAR_TARGET, 0, 1.0f, 0);
            effect->BeginPass(i);
            quad.Draw(device);
            effect->EndPass();
            index = 1 - index;
        }
        result = effect->End();
        // The effect would hold on to the image, which must be gone before the device can be
        // reset.
        effect->SetTexture("g_txSrcColor", nullptr);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}
