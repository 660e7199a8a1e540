/*
 * Draws a model in up to four shadow layers, each peel reading the depth the previous one wrote,
 * and then blends the layers over the scene. SetObjectBounds or SetScreenRect must first fix the
 * quad and the clear rectangle. Begin saves render target 0 and begins the effect, each BeginPass
 * binds its layer and flips the depth images, and End restores the targets and blends. Static
 * helpers bind, clear and blend for callers handling several models, and DrawBesideFrame writes
 * all layers in one pass through LayerBatch.
 */
#include "engine/render/ShadowLayerPass.h"

#include "engine/render/LayerBatch.h"
#include "engine/render/LayerTextureNames.h"
#include "engine/render/MaterialRecord.h"
#include "engine/render/MeshWrapper.h"
#include "engine/render/PixelRect.h"
#include "engine/render/ShadowDepthTargets.h"
#include "engine/render/TangentFrame.h"
#include "engine/render/TextureLoader.h"

ShadowLayerPass::ShadowLayerPass() : m_effect("ShadowMap.fx"), m_quad(TargetQuad::FullScreen(0, 0))
{
    if (ID3DXEffect* effect = m_effect.Effect()) {
        const INT layers = kLayers;
        effect->SetValue("g_iLayersCount", &layers, sizeof layers);
    }
}

HRESULT ShadowLayerPass::DeviceCreated(IDirect3DDevice9* device)
{
    // Kept for SetObjectBounds and the Begin/End calls, which take no device.
    m_device = device;
    return S_OK;
}

HRESULT ShadowLayerPass::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC* backBuffer)
{
    // The quad and the clear rectangle are sized from these, so SetScreenRect must follow a reset
    // to match the current back buffer.
    if (backBuffer) {
        m_width = backBuffer->Width;
        m_height = backBuffer->Height;
    }
    return S_OK;
}

HRESULT ShadowLayerPass::InitFromMaterial(
    IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader)
{
    const std::string bump = LayerTextureNames::Bump(record.textureName);
    // An empty texture name gives an empty handle, and the bump name is derived from the diffuse
    // one.
    m_diffuse
        = record.textureName.empty() ? TextureHandle() : loader.Load(record.textureName.c_str(), device);
    m_bump = bump.empty() ? TextureHandle() : loader.Load(bump.c_str(), device);
    return S_OK;
}

HRESULT ShadowLayerPass::PrepareMesh(ID3DXMesh*& mesh)
{
    // Adds tangent frames to the mesh only when a bump map was loaded; otherwise the mesh is left
    // as it is.
    return m_bump.GetTexture() ? AddTangentFrame(mesh) : S_OK;
}

bool ShadowLayerPass::SetObjectBounds(const BoundingBox& box, const Matrix4& world)
{
    SetScreenRect(ProjectBoxToScreen(m_device, box, world));
    // Returns true for every box; the projection only sets the quad and the clear rectangle.
    return true;
}

void ShadowLayerPass::SetScreenRect(const ScreenRect& rect)
{
    m_quad = TargetQuad::FromScreenRect(m_width, m_height, rect);
    // Blended over the scene, the quad lies at the fish's nearest depth.
    for (TargetQuad::Vertex& corner : m_quad.corners)
        corner.z = rect.nearZ;
    // BeginPass clears this rectangle of each layer before the peel draws into it.
    m_clearRect = NdcToClearRect(rect, m_width, m_height);
}

HRESULT ShadowLayerPass::BeginEffect(UINT* passes, bool allLayers)
{
    return BeginTechnique(allLayers ? AllLayersTechnique() : Technique(), passes);
}

HRESULT ShadowLayerPass::BeginTechnique(const char* technique, UINT* passes)
{
    *passes = 0;
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || FAILED(effect->SetTechnique(technique)))
        return E_FAIL;
    effect->SetTexture("diffuseTexture", m_diffuse.GetTexture());
    effect->SetTexture("normalMap", m_bump.GetTexture());
    UINT count = 0;
    const HRESULT result = effect->Begin(&count, 0);
    // Each pass draws into its own layer: a technique with more passes than layers draws only four.
    if (SUCCEEDED(result))
        *passes = count < kLayers ? count : kLayers;
    return result;
}

HRESULT ShadowLayerPass::Begin(UINT* passes, DWORD flags)
{
    if (passes)
        *passes = 0;
    // Drops a target saved by an earlier Begin that End did not restore.
    m_savedTarget.Release();
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || !m_device)
        return E_FAIL;
    // A layer that does not exist cannot be drawn into: target 0 must never be null.
    m_layered = ShadowLayerTargets::Instance().Complete() && ShadowDepthTargets::Instance().Complete();
    // Without the targets, Begin succeeds with zero passes, and End then blends nothing.
    if (!m_layered)
        return S_OK;
    IDirect3DSurface9* target = nullptr;
    // Restored by End, since the passes bind the layers to target 0.
    if (SUCCEEDED(m_device->GetRenderTarget(0, &target)))
        m_savedTarget.Attach(target);
    UINT count = 0;
    const HRESULT result = BeginEffect(&count);
    if (FAILED(result)) {
        m_layered = false;
        m_savedTarget.Release();
        return result;
    }
    m_passCount = count;
    // No pass number equals kLayers, because the pass count is clamped to at most kLayers, so the
    // first BeginPass always binds its layer.
    m_currentPass = kLayers;
    if (passes)
        *passes = m_passCount;
    return S_OK;
}

HRESULT ShadowLayerPass::BeginPass(UINT pass)
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || !m_layered || pass >= m_passCount)
        return E_FAIL;
    // Repeating a pass keeps its layer, because binding again would flip the depth images and make
    // the peel read its own depth.
    if (pass != m_currentPass)
        BindLayer(m_device, effect, pass, &m_clearRect, 1);
    m_currentPass = pass;
    return effect->BeginPass(pass);
}

void ShadowLayerPass::BindLayer(IDirect3DDevice9* device, ID3DXEffect* effect, UINT layer,
    const D3DRECT* rects, DWORD count, ShadowLayerTargets& targets, bool clear)
{
    ShadowDepthTargets& depth = ShadowDepthTargets::Instance();
    // Flipping first makes Current the image this peel writes and Other the one the previous peel
    // wrote, which g_ShadowMap reads.
    depth.Flip();
    effect->SetTexture("g_ShadowMap", depth.Other()->Texture());
    device->SetRenderTarget(0, targets.Layer(static_cast<int>(layer))->Surface());
    // The peel's depths go to target 1, beside its colour in target 0.
    device->SetRenderTarget(1, depth.Current()->Surface());
    if (clear)
        device->Clear(count, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

bool ShadowLayerPass::BindAllLayers(IDirect3DDevice9* device, ID3DXEffect* effect, const D3DRECT* rects,
    DWORD count, ShadowLayerTargets& targets)
{
    RenderTarget* depths = ShadowDepthTargets::Instance().LayerDepths();
    // Both all-layers techniques are validated before any target changes, so a false return here
    // leaves the bindings as they were.
    if (!depths || !depths->Surface() || FAILED(effect->ValidateTechnique("AllLayers"))
        || FAILED(effect->ValidateTechnique("AllLayersBump")))
        return false;
    for (int i = 0; i < kLayers; ++i)
        device->SetRenderTarget(static_cast<DWORD>(i), targets.Layer(i)->Surface());
    // Binding the depth image to target kLayers, the fifth, can fail where the first four
    // succeeded; targets 1 onward are then unbound again.
    if (FAILED(device->SetRenderTarget(kLayers, depths->Surface()))) {
        UnbindAllLayers(device);
        return false;
    }
    if (count > 0)
        device->Clear(count, rects, D3DCLEAR_TARGET, 0, 1.0f, 0);
    return true;
}

void ShadowLayerPass::UnbindAllLayers(IDirect3DDevice9* device)
{
    // Covers slots 1 to kLayers, the ones BindAllLayers sets besides 0; target 0 stays bound,
    // since Direct3D 9 takes no null for it.
    for (DWORD i = 1; i <= kLayers; ++i)
        device->SetRenderTarget(i, nullptr);
}

HRESULT ShadowLayerPass::EndPass()
{
    ID3DXEffect* effect = m_effect.Effect();
    return effect && m_layered ? effect->EndPass() : E_FAIL;
}

HRESULT ShadowLayerPass::End()
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || !m_layered)
        return effect ? S_OK : E_FAIL;
    // Cleared first, so a second End returns at once.
    m_layered = false;
    effect->End();
    if (m_savedTarget) {
        m_device->SetRenderTarget(0, m_savedTarget.Get());
        m_savedTarget.Release();
    }
    // Left bound, the depth image would take every later draw's second output.
    m_device->SetRenderTarget(1, nullptr);

    // Blends through the quad fixed by the last SetScreenRect.
    BlendLayers(m_device, effect, &m_quad, 1);
    return S_OK;
}

void ShadowLayerPass::ClearMasked(IDirect3DDevice9* device, ID3DXEffect* effect, UINT layer,
    const D3DRECT* rects, DWORD count, ShadowLayerTargets& targets)
{
    // rects[0] is read below, so an empty list must stop here.
    if (count == 0)
        return;
    // Layer 0 has no layer before it and is always cleared plainly.
    RenderTarget* previous = layer > 0 ? targets.Layer(static_cast<int>(layer) - 1) : nullptr;
    UINT passes = 0;
    bool begun = false;
    if (previous && SUCCEEDED(effect->SetTechnique("LayerClearMask"))) {
        effect->SetTexture("g_PreviousLayerTexture", previous->Texture());
        begun = SUCCEEDED(effect->Begin(&passes, 0));
    }
    if (begun && passes > 0 && SUCCEEDED(effect->BeginPass(0))) {
        // One pixel that the pass then covers is cleared first. Measured on llvmpipe: the draws
        // into targets whose first operation was a clear cost the driver's own thread about half
        // of what they cost when a draw came first, whatever the size of the clear (without it
        // the 1000-fish frame was 10 to 25% slower).
        const D3DRECT first = {rects[0].x1, rects[0].y1, rects[0].x1 + 1, rects[0].y1 + 1};
        device->Clear(1, &first, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        // The depth image, the layer's second target, is cleared with it.
        DWORD depthImageMask = 0xF;
        // Saved, then forced to all channels, so the quads write the depth image whatever an
        // earlier draw set.
        device->GetRenderState(D3DRS_COLORWRITEENABLE1, &depthImageMask);
        device->SetRenderState(D3DRS_COLORWRITEENABLE1, 0xF);
        for (DWORD i = 0; i < count; ++i) {
            PixelRect pixels;
            pixels.left = static_cast<float>(rects[i].x1);
            pixels.top = static_cast<float>(rects[i].y1);
            pixels.right = static_cast<float>(rects[i].x2);
            pixels.bottom = static_cast<float>(rects[i].y2);
            // Each rectangle is covered by a quad instead of a clear, drawn by the mask pass
            // reading the previous layer.
            TargetQuad::FromPixelRects(pixels, pixels).Draw(device);
        }
        device->SetRenderState(D3DRS_COLORWRITEENABLE1, depthImageMask);
        effect->EndPass();
    } else {
        // Layer 0, or a mask technique that cannot be set, begun or passed, falls back to clearing
        // every rectangle.
        device->Clear(count, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    // Ends only what Begin started, even when the pass failed.
    if (begun)
        effect->End();
    // Held by the effect, the layer would keep the device from being reset.
    effect->SetTexture("g_PreviousLayerTexture", nullptr);
}

void ShadowLayerPass::BlendLayers(IDirect3DDevice9* device, ID3DXEffect* effect, const TargetQuad* quads,
    size_t count, ShadowLayerTargets& layers, bool overScene)
{
    static const char* const kLayerNames[kLayers]
        = {"g_Layer1Texture", "g_Layer2Texture", "g_Layer3Texture", "g_Layer4Texture"};
    for (int i = 0; i < kLayers; ++i)
        effect->SetTexture(kLayerNames[i], layers.Layer(i) ? layers.Layer(i)->Texture() : nullptr);
    // RenderFinalBlend is used when overScene is false or the over-scene technique cannot be set.
    if (!overScene || FAILED(effect->SetTechnique("RenderFinalBlendOverScene")))
        effect->SetTechnique("RenderFinalBlend");
    UINT passes = 0;
    if (SUCCEEDED(effect->Begin(&passes, 0))) {
        if (passes > 0) {
            // All quads are drawn in a single pass 0, whatever the technique's pass count.
            effect->BeginPass(0);
            for (size_t i = 0; i < count; ++i)
                quads[i].Draw(device);
            effect->EndPass();
        }
        effect->End();
    }
    // The effect would hold on to the layers and depth images, which must be gone before the
    // device can be reset.
    for (const char* name : kLayerNames)
        effect->SetTexture(name, nullptr);
    effect->SetTexture("g_ShadowMap", nullptr);
}

bool ShadowLayerPass::CanDrawBesideFrame(IDirect3DDevice9* device, ID3DXEffect* effect)
{
    static const char* const kTechniques[] = {
        "AllLayersOverFrame", "AllLayersBumpOverFrame", "ClearLayersOverFrame", "RenderFinalBlendOverFrame"};
    // Needs an effect, LayerBatch's ability to bind at once beside the frame, and all four
    // techniques valid.
    if (!effect || !LayerBatch::Instance().CanBindAtOnceBesideFrame(device))
        return false;
    for (const char* technique : kTechniques) {
        if (FAILED(effect->ValidateTechnique(technique)))
            return false;
    }
    return true;
}

bool ShadowLayerPass::DrawBesideFrame(IDirect3DDevice9* device, MeshWrapper& mesh,
    const std::vector<size_t>& subsets, const PlacedVertices* placed)
{
    ID3DXEffect* effect = m_effect.Effect();
    LayerBatch& layers = LayerBatch::Instance();
    if (!CanDrawBesideFrame(device, effect) || !layers.Bind(device) || !layers.LayersAtOnce())
        return false;
    const auto drawOnce = [&](const char* technique, const auto& draw) {
        effect->SetTechnique(technique);
        UINT passes = 0;
        if (SUCCEEDED(effect->Begin(&passes, 0))) {
            if (passes > 0 && SUCCEEDED(effect->BeginPass(0))) {
                draw();
                effect->EndPass();
            }
            effect->End();
        }
    };
    // The layers and their depths, the frame left alone.
    layers.WriteAllLayers(device);
    const PixelRect pixels = {static_cast<float>(m_clearRect.x1), static_cast<float>(m_clearRect.y1),
        static_cast<float>(m_clearRect.x2), static_cast<float>(m_clearRect.y2), m_width, m_height};
    // Clears the layers over the clear rectangle with a quad instead of a device clear.
    drawOnce("ClearLayersOverFrame", [&] { TargetQuad::FromPixelRects(pixels, pixels).Draw(device); });
    UINT passes = 0;
    if (SUCCEEDED(
            BeginTechnique(m_bump.GetTexture() ? "AllLayersBumpOverFrame" : "AllLayersOverFrame", &passes))) {
        // Each subset draws in its own pass 0; a technique with no pass, or a pass that fails to
        // begin, skips that subset.
        for (size_t subset : subsets) {
            if (passes == 0 || FAILED(effect->BeginPass(0)))
                continue;
            mesh.DrawSubset(subset, device, placed);
            effect->EndPass();
        }
        effect->End();
    }
    // The frame alone, with its depth where the model has a surface.
    layers.WriteFrameOnly(device);
    drawOnce("RenderFinalBlendOverFrame", [&] { m_quad.Draw(device); });
    // True once the checks passed, even when a technique failed to begin.
    return true;
}
