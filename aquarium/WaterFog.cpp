/*
 * Draws a clip-space full-screen quad with the WaterFog effect. On each call it advances a caustic
 * texture frame and a vertical shift by the smoothed frame time. The caustic frames are loaded at
 * each device reset and released when the device is lost, through the device event hub it
 * registers with.
 */
#include "aquarium/WaterFog.h"

#include "engine/io/SceneClock.h"
#include "engine/render/DeviceEventHub.h"
#include "engine/render/EffectManager.h"

#include <algorithm>

namespace {

// A full-screen quad already in clip space (D3DFVF_XYZW | D3DFVF_TEX1), drawn as a strip.
struct QuadVertex {
    float x, y, z, w;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 24, "a quad vertex is 24 bytes");

// The strip runs top-left, top-right, bottom-left, bottom-right, making two triangles; v runs from
// 0 at the top to 1 at the bottom.
const QuadVertex kQuad[4] = {
    {-1, 1, 0, 1, 0, 0},
    {1, 1, 0, 1, 1, 0},
    {-1, -1, 0, 1, 0, 1},
    {1, -1, 0, 1, 1, 1},
};

} // namespace

WaterFog::WaterFog()
    : m_causticFrame(0), m_causticRate(15), m_fogEffect("WaterFog.fx"), m_shiftY(0),
      m_hub(&DeviceEventHub::Instance())
{
    m_hub->Register(this);
}

WaterFog::~WaterFog()
{
    m_hub->Unregister(this);
}

HRESULT WaterFog::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    SceneryTextures::LoadCausticFrames(m_caustics, device);
    return S_OK;
}

HRESULT WaterFog::DeviceLost()
{
    for (TextureHandle& frame : m_caustics)
        frame.Release();
    return S_OK;
}

HRESULT WaterFog::Render(IDirect3DDevice9* device)
{
    // This returns before the advance, so at level 0 the animation does not move.
    if (EffectManager::Instance().EffectLevel == 0)
        return S_OK;
    const float step = static_cast<float>(SceneClock::Instance().GetSmoothedDt());
    // The frame moves m_causticRate frames per second of smoothed time, bounded by the frame
    // count.
    m_causticFrame = SceneryTextures::AdvanceWrapped(
        m_causticFrame, step * m_causticRate, static_cast<float>(SceneryTextures::kCausticFrames));
    m_shiftY = SceneryTextures::AdvanceWrapped(m_shiftY, step * 0.2f, 100.0f);
    ID3DXEffect* fog = m_fogEffect.Effect();
    if (!fog)
        return S_OK;
    // The clamp keeps a value at or past the bound from indexing beyond m_caustics.
    const int frame = std::clamp(static_cast<int>(m_causticFrame), 0, SceneryTextures::kCausticFrames - 1);
    IDirect3DTexture9* caustics = m_caustics[frame].GetTexture();
    fog->SetTexture("causticsTexture", caustics);
    device->SetTexture(0, caustics);
    fog->SetValue("l_fShiftY", &m_shiftY, sizeof m_shiftY);

    fog->SetTechnique("RenderDiffuse");
    UINT passes = 0;
    // Only pass 0 is drawn, whatever the pass count, and End runs only after a successful Begin.
    if (SUCCEEDED(fog->Begin(&passes, 0))) {
        if (SUCCEEDED(fog->BeginPass(0))) {
            device->SetFVF(D3DFVF_XYZW | D3DFVF_TEX1);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(QuadVertex));
            fog->EndPass();
        }
        fog->End();
    }
    return S_OK;
}
