#pragma once
// A full-screen pass drawn over the finished scene: haze of the water colour with drifting shafts
// of caustic light. Without pixel shaders (effect level 0) it draws nothing; the fixed-function
// fog takes its place.

#include "aquarium/SceneryTextures.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/EffectRef.h"
#include "engine/render/TextureResource.h"

class DeviceEventHub;

class WaterFog : public DeviceResource {
public:
    // Registers with the device event hub.
    WaterFog();
    // Leaves the hub.
    ~WaterFog() override;
    WaterFog(const WaterFog&) = delete;
    WaterFog& operator=(const WaterFog&) = delete;

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    // Loads the caustic frames.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    // Lets go of them.
    HRESULT DeviceLost() override;

    // Advances the caustics and the drift and draws the pass. Always S_OK.
    HRESULT Render(IDirect3DDevice9* device);

    float CausticFrame() const { return m_causticFrame; }
    float ShiftY() const { return m_shiftY; }
    const TextureHandle& Caustic(int frame) const { return m_caustics[frame]; }

private:
    TextureHandle m_caustics[SceneryTextures::kCausticFrames];
    float m_causticFrame;
    float m_causticRate;
    EffectRef m_fogEffect;
    // The vertical drift of the light shafts, "l_fShiftY": 0.2 a second, wrapping at 100.
    float m_shiftY;
    DeviceEventHub* m_hub;
};
