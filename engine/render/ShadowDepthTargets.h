#pragma once
// The two depth images (R32F, back-buffer size) of the layered pass, used in turn: each peel
// writes its depth into the current one and reads the previous peel's from the other; and a depth
// buffer of their size (D24S8) in which the gathered fish are peeled, so that a fish peeled
// elsewhere than its place on the screen leaves the frame's depth alone; and the image of four
// depths a pixel that the one-pass layers keep their surfaces' depths in. One set for
// the program, made on first use and registered with the device event hub; the targets exist
// between a device reset and the next loss.

#include "engine/render/ComPtr.h"
#include "engine/render/DeviceResource.h"
#include "engine/render/RenderTarget.h"

#include <memory>

class ShadowDepthTargets : public DeviceResource {
public:
    static ShadowDepthTargets& Instance();
    ~ShadowDepthTargets() override;

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override;

    // Makes the other target current.
    void Flip() { m_index = 1 - m_index; }
    int Index() const { return m_index; }
    RenderTarget* Current() const { return m_targets[m_index].get(); }
    RenderTarget* Other() const { return m_targets[1 - m_index].get(); }
    // The depth image of the one-pass layers ("AllLayers"): the four layers' depths at each pixel
    // (A32B32G32R32F), or null when the device cannot make it.
    RenderTarget* LayerDepths() const { return m_layerDepths.get(); }
    // The depth buffer, or null when there is none.
    IDirect3DSurface9* DepthStencil() const { return m_depthStencil.Get(); }
    // Both images and the depth buffer are there.
    bool Complete() const;

private:
    ShadowDepthTargets();

    std::unique_ptr<RenderTarget> m_targets[2];
    std::unique_ptr<RenderTarget> m_layerDepths;
    ComPtr<IDirect3DSurface9> m_depthStencil;
    int m_index = 0;
};
