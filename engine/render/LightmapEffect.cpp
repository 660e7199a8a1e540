#include "engine/render/LightmapEffect.h"

#include "engine/io/SceneClock.h"
#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/LightParameters.h"

#include <cmath>

namespace {

const D3DRENDERSTATETYPE kWriteMasks[LightmapEffect::kTargets]
    = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3,
        D3DRS_COLORWRITEENABLE4, D3DRS_COLORWRITEENABLE5, D3DRS_COLORWRITEENABLE6, D3DRS_COLORWRITEENABLE7};
constexpr DWORD kAllChannels = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE
    | D3DCOLORWRITEENABLE_ALPHA;

} // namespace

LightmapEffect::LightmapEffect() : m_effect("Lightmap.fx"), m_shiftPhase(RandomPhase()) { }

HRESULT LightmapEffect::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC* backBuffer)
{
    if (!backBuffer)
        return S_OK;
    m_halfWidth = backBuffer->Width / 2;
    m_halfHeight = backBuffer->Height / 2;
    return S_OK;
}

void LightmapEffect::SetLightmap(int bit, const TextureHandle& texture)
{
    const int slot = bit == 1 ? 0 : bit == 2 ? 1 : bit == 4 ? 2 : -1;
    if (slot < 0)
        return;
    m_bits |= bit;
    m_lightmaps[slot] = texture;
    m_passCount = 1;
}

RenderTarget* LightmapEffect::TargetA() const
{
    return m_bits & 2 ? FishTargetPair::Instance().First().Get() : nullptr;
}

RenderTarget* LightmapEffect::TargetB() const
{
    return m_bits & 5 ? FishTargetPair::Instance().Second().Get() : nullptr;
}

bool LightmapEffect::CanDraw() const
{
    RenderTarget* a = TargetA();
    RenderTarget* b = TargetB();
    // A lightmap without its target has nowhere to go, and target 0 must never be null.
    return m_passCount > 0 && m_device && !((m_bits & 2) && !(a && a->Surface()))
        && !((m_bits & 5) && !(b && b->Surface()));
}

void LightmapEffect::BindImages(bool clear, DWORD rectCount, const D3DRECT* rects)
{
    // The targets drawn into before (the frame, or the four layers of a multi-texture pass with
    // their write masks) come back at End.
    for (DWORD i = 0; i < kTargets; ++i) {
        m_savedTargets[i].Release();
        IDirect3DSurface9* target = nullptr;
        if (SUCCEEDED(m_device->GetRenderTarget(i, &target)))
            m_savedTargets[i].Attach(target);
        m_device->GetRenderState(kWriteMasks[i], &m_savedMasks[i]);
        m_device->SetRenderState(kWriteMasks[i], kAllChannels);
        if (i >= 2)
            m_device->SetRenderTarget(i, nullptr);
    }
    m_keptTargets = true;
    RenderTarget* a = TargetA();
    RenderTarget* b = TargetB();
    FishTargetPair& pair = FishTargetPair::Instance();
    const bool both = pair.First() && pair.First()->Surface() && pair.Second() && pair.Second()->Surface();
    if (both) {
        // Both images stay bound whatever the fish's lightmaps, so that fish after fish (and the
        // clear before them) draw without a target switch; a write mask keeps each image to the
        // lightmaps that belong in it.
        m_device->SetRenderTarget(0, pair.Second()->Surface());
        m_device->SetRenderTarget(1, pair.First()->Surface());
        // Both images, whole: the glow of several fish is blurred over a rectangle around them all.
        if (clear)
            m_device->Clear(rects ? rectCount : 0, rects, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_device->SetRenderState(kWriteMasks[0], (m_bits & 5) ? kAllChannels : 0);
        m_device->SetRenderState(kWriteMasks[1], (m_bits & 2) ? kAllChannels : 0);
    } else if (m_bits & 5) {
        m_device->SetRenderTarget(0, b->Surface());
        // Only lightmap 2 has a second target; any other left bound would take the second output.
        m_device->SetRenderTarget(1, (m_bits & 2) ? a->Surface() : nullptr);
    } else {
        m_device->SetRenderTarget(0, a->Surface());
        m_device->SetRenderTarget(1, nullptr);
    }
}

HRESULT LightmapEffect::Begin(UINT* passes, DWORD flags, bool clear, DWORD rectCount, const D3DRECT* rects)
{
    if (passes)
        *passes = 0;
    ID3DXEffect* effect = m_effect.Effect();
    if (!CanDraw() || !effect)
        return S_OK;
    const double t = SceneClock::Instance().GetTime();
    const double shift = t * m_shiftSpeed + m_shiftPhase;
    effect->SetFloat("shiftY", static_cast<float>(shift - std::trunc(shift)));

    if (m_pair >= 0) {
        // The pairs are bound: only this one's images take the draw, and its channel of the marks.
        const DWORD pair = static_cast<DWORD>(m_pair);
        for (DWORD i = 0; i < kTargets; ++i) {
            m_device->GetRenderState(kWriteMasks[i], &m_savedMasks[i]);
            DWORD mask = 0;
            if ((i == 2 * pair && (m_bits & 5)) || (i == 2 * pair + 1 && (m_bits & 2)))
                mask = kAllChannels;
            else if (i == kMarksTarget)
                mask = D3DCOLORWRITEENABLE_RED << pair;
            m_device->SetRenderState(kWriteMasks[i], mask);
        }
        m_keptTargets = false;
    } else {
        BindImages(clear, rectCount, rects);
    }
    const INT bits = m_bits;
    effect->SetValue("g_iFishTechType", &bits, sizeof bits);
    effect->SetTechnique("DispatchFishLightmap");
    // The effect is shared: a texture not set here would be the last fish's.
    effect->SetTexture("diffuseTexture", m_diffuse.GetTexture());
    static const char* const kNames[3] = {"lightMap1", "lightMap2", "lightMap3"};
    for (int i = 0; i < 3; ++i) {
        if (m_bits & (1 << i))
            effect->SetTexture(kNames[i], m_lightmaps[i].GetTexture());
    }
    UINT count = 0;
    const HRESULT result = effect->Begin(&count, flags);
    if (FAILED(result)) {
        End();
        return result;
    }
    m_running = true;
    if (passes)
        *passes = m_passCount;
    return S_OK;
}

HRESULT LightmapEffect::BeginPass(UINT pass)
{
    ID3DXEffect* effect = m_effect.Effect();
    if (!effect || !m_running || pass != 0)
        return E_FAIL;
    return effect->BeginPass(0);
}

HRESULT LightmapEffect::EndPass()
{
    ID3DXEffect* effect = m_effect.Effect();
    return effect && m_running ? effect->EndPass() : E_FAIL;
}

HRESULT LightmapEffect::End()
{
    ID3DXEffect* effect = m_effect.Effect();
    HRESULT result = S_OK;
    if (effect && m_running)
        result = effect->End();
    m_running = false;
    if (m_device && !m_keptTargets) {
        for (DWORD i = 0; i < kTargets; ++i)
            m_device->SetRenderState(kWriteMasks[i], m_savedMasks[i]);
    } else if (m_device && m_savedTargets[0]) {
        for (DWORD i = 0; i < kTargets; ++i) {
            m_device->SetRenderTarget(i, m_savedTargets[i].Get());
            m_savedTargets[i].Release();
            m_device->SetRenderState(kWriteMasks[i], m_savedMasks[i]);
        }
    } else if (m_device) {
        m_device->SetRenderTarget(1, nullptr);
    }
    return result;
}
