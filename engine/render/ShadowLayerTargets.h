#pragma once
// The four colour layers (A8R8G8B8, back-buffer size) that the layered pass and the multi-texture
// pass draw a fish into before blending it over the frame. Two sets for the program, each made on
// first use and registered with the device event hub; the layers exist between a device reset and
// the next loss. The second holds the layers of fish peeled ahead of the frame's other drawing,
// which stay there until each fish's turn comes to blend them.

#include "engine/render/DeviceResource.h"
#include "engine/render/RenderTarget.h"

#include <memory>

class ShadowLayerTargets : public DeviceResource {
public:
    static constexpr int kLayers = 4;

    static ShadowLayerTargets& Instance();
    // The layers of the fish peeled ahead.
    static ShadowLayerTargets& Ahead();
    ~ShadowLayerTargets() override;

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    // New layers of the back buffer's size.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    // Drops all four.
    HRESULT DeviceLost() override;

    // Layer i (0 .. 3), or null when there is none.
    RenderTarget* Layer(int i) const { return i >= 0 && i < kLayers ? m_layers[i].get() : nullptr; }
    // Whether all four layers exist with their surfaces.
    bool Complete() const;

private:
    ShadowLayerTargets();

    std::unique_ptr<RenderTarget> m_layers[kLayers];
};
