#pragma once
// Scratch render targets (A8R8G8B8) shared by size: every post-filter chain that runs on images of
// one size alternates with the same one. One pool for the program, registered with the device
// event hub on first use; it lets go of its targets on device loss (each dies with its last
// holder) and makes them again on demand.

#include "engine/math/StrongHandle.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/RenderTarget.h"

#include <cstdint>
#include <map>

class RenderTargetPool : public DeviceResource {
public:
    static RenderTargetPool& Instance();
    ~RenderTargetPool() override;

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*) override { return S_OK; }
    HRESULT DeviceLost() override;

    // The target of that size, made when there is none (keyed by the 16-bit width and height);
    // `slot` 1 is a second one of the same size, for a chain that filters two images at once.
    StrongHandle<RenderTarget> Get(
        uint16_t width, uint16_t height, IDirect3DDevice9* device, uint8_t slot = 0);
    size_t Size() const { return m_targets.size(); }

private:
    RenderTargetPool();

    std::map<uint64_t, StrongHandle<RenderTarget>> m_targets;
};
