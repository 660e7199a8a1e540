/*
 * Builds post-filter chains and runs them over a rectangle of one image, or of two images at once,
 * with each pass drawing alternately into the destination and a pooled scratch target. SetTarget
 * stores the rectangle and destination for the next Run or RunPair, and that run drops the chain's
 * own hold on the destination at its start. RunFilters walks every filter's passes in order. For
 * each pass it scales the rectangle by the pass's annotations, binds the previous output as input
 * and the next target as output, clears the rectangle and draws a quad. A second image uses render
 * target 1 and its own pooled scratch target, unbound again on every return.
 */
#include "engine/render/PostFilterChain.h"

#include "engine/render/ComPtr.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/TargetQuad.h"

#include <algorithm>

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
    // Each filter's result is not looked at; the chain reports S_OK.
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
    return RunFilters(device, source, nullptr, StrongHandle<RenderTarget>());
}

bool PostFilterChain::CanRunPair() const
{
    // An empty chain cannot run a pair; otherwise each filter needs its "PostProcessPair"
    // technique.
    return !m_filters.empty() && std::all_of(m_filters.begin(), m_filters.end(), [](const auto& filter) {
        return filter->PairTechnique();
    });
}

HRESULT PostFilterChain::RunPair(IDirect3DDevice9* device, IDirect3DTexture9* source,
    IDirect3DTexture9* secondSource, const StrongHandle<RenderTarget>& second)
{
    // Even when refused, the destination is let go of, as a run would do.
    if (!secondSource || !second || !CanRunPair()) {
        m_destination.Reset();
        return E_FAIL;
    }
    return RunFilters(device, source, secondSource, second);
}

namespace {

IDirect3DSurface9* SurfaceOf(RenderTarget* target, ComPtr<IDirect3DSurface9>* holder)
{
    IDirect3DTexture9* texture = target ? target->Texture() : nullptr;
    IDirect3DSurface9* level = nullptr;
    if (!texture || FAILED(texture->GetSurfaceLevel(0, &level)))
        return nullptr;
    holder->Attach(level);
    return level;
}

} // namespace

HRESULT PostFilterChain::RunFilters(IDirect3DDevice9* device, IDirect3DTexture9* source,
    IDirect3DTexture9* secondSource, const StrongHandle<RenderTarget>& second)
{
    // The destination serves this run only: held on, a default-pool target would outlive the
    // device's loss and keep it from being reset.
    const StrongHandle<RenderTarget> destination = m_destination;
    m_destination.Reset();
    if (!destination || m_filters.empty() || !device)
        return E_FAIL;
    const bool pair = secondSource != nullptr;
    // The pool takes sizes as 16-bit values.
    const auto width = static_cast<uint16_t>(m_rect.width);
    const auto height = static_cast<uint16_t>(m_rect.height);
    const StrongHandle<RenderTarget> scratch = RenderTargetPool::Instance().Get(width, height, device);
    const StrongHandle<RenderTarget> secondScratch
        = pair ? RenderTargetPool::Instance().Get(width, height, device, 1) : StrongHandle<RenderTarget>();
    // Targets by image (0 the first, 1 the second) and by turn: with one pass per filter the last
    // pass lands in the destination.
    RenderTarget* turns[2][2];
    // Parity picks the first target so that, with one pass per filter, the last pass lands in the
    // destination. The six-filter bloom chain is even, so it starts in scratch and pass 6 (index
    // 1) writes the destination. Five filters would start and end in the destination.
    const bool odd = m_filters.size() % 2 != 0;
    turns[0][0] = odd ? destination.Get() : scratch.Get();
    turns[0][1] = odd ? scratch.Get() : destination.Get();
    turns[1][0] = odd ? second.Get() : secondScratch.Get();
    turns[1][1] = odd ? secondScratch.Get() : second.Get();
    const int images = pair ? 2 : 1;
    // However the run ends, the second output is let go of: the caller draws on into one target.
    struct SecondTargetRelease {
        IDirect3DDevice9* device;
        bool bound;
        // Runs on every return path, including the early failures, so target 1 never stays bound.
        ~SecondTargetRelease()
        {
            if (bound)
                device->SetRenderTarget(1, nullptr);
        }
    } release {device, pair};
    int index = 0;
    // Each pass overwrites its target instead of blending with what was there.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    PixelRect rect = m_rect;
    bool first = true;
    const char* const kSources[2] = {"g_txSrcColor", "g_txSrcColor2"};
    const auto forgetSources = [&](ID3DXEffect* effect) {
        // The effect would hold on to the images, which must be gone before the device can be
        // reset.
        for (int image = 0; image < images; ++image)
            effect->SetTexture(kSources[image], nullptr);
    };
    for (const auto& filter : m_filters) {
        ID3DXEffect* effect = filter->Effect();
        if (!effect)
            return E_FAIL;
        effect->SetTechnique(pair ? filter->PairTechnique() : "PostProcess");
        UINT count = 0;
        HRESULT result = effect->Begin(&count, 0);
        if (FAILED(result))
            return result;
        for (UINT i = 0; i < count; ++i) {
            const PixelRect from = rect;
            D3DXHANDLE pass = effect->GetPass(filter->Technique(), i);
            // A pass without "fScaleX" or "fScaleY" keeps that axis. An fScaleX of 0.25 turns left
            // 0, right 800 into left 0, right 200.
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
            // Maps the previous pass's rectangle onto the scaled one, so a down- or up-filter
            // reads the old area and writes the new one.
            const TargetQuad quad = TargetQuad::FromPixelRects(rect, from);
            const D3DRECT clear = rect.ToD3DRect();
            ComPtr<IDirect3DSurface9> surfaces[2];
            result = S_OK;
            for (int image = 0; image < images && SUCCEEDED(result); ++image) {
                // After the first pass, each image reads the other target of its pair, the one the
                // previous pass wrote.
                RenderTarget* input = first ? nullptr : turns[image][1 - index];
                IDirect3DTexture9* original = image == 0 ? source : secondSource;
                effect->SetTexture(kSources[image], first ? original : (input ? input->Texture() : nullptr));
                // A target that could not be made has no surface to draw into.
                IDirect3DSurface9* surface = SurfaceOf(turns[image][index], &surfaces[image]);
                result = surface ? device->SetRenderTarget(image, surface) : E_FAIL;
            }
            first = false;
            // The effect was begun and may hold textures, so it is ended and its sources cleared
            // before the failure is returned.
            if (FAILED(result)) {
                effect->End();
                forgetSources(effect);
                return result;
            }
            // Clears only the widened rectangle to zero, leaving the rest of the target as it was.
            device->Clear(1, &clear, D3DCLEAR_TARGET, 0, 1.0f, 0);
            effect->BeginPass(i);
            quad.Draw(device);
            effect->EndPass();
            // Alternates the output between the two targets of each image for the next pass.
            index = 1 - index;
        }
        result = effect->End();
        forgetSources(effect);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}
