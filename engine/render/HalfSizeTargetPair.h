#pragma once
// Two render targets (A8R8G8B8) of half the back buffer's width and height, shared by every fish
// of the lightmap renderer and made again at every device reset. FishTargetPair receives the
// lightmap images, RenderTargetPair their blurred copies; each is made on first use and registered
// with the device event hub, and its targets exist between a reset and the next loss.

#include "engine/math/StrongHandle.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/RenderTarget.h"

class HalfSizeTargetPair : public DeviceResource {
public:
    ~HalfSizeTargetPair() override;

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    const StrongHandle<RenderTarget>& First() const { return m_first; }
    const StrongHandle<RenderTarget>& Second() const { return m_second; }

protected:
    HalfSizeTargetPair();

private:
    StrongHandle<RenderTarget> m_first;
    StrongHandle<RenderTarget> m_second;
};

class FishTargetPair : public HalfSizeTargetPair {
public:
    static FishTargetPair& Instance();

private:
    FishTargetPair() = default;
};

class RenderTargetPair : public HalfSizeTargetPair {
public:
    static RenderTargetPair& Instance();

private:
    RenderTargetPair() = default;
};
