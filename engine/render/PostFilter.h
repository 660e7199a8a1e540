#pragma once
// One screen-space filter of a post-filter chain: an effect file whose technique "PostProcess"
// draws quads reading "g_txSrcColor"; its technique "PostProcessPair", when the file has one, draws
// the same passes over a second image ("g_txSrcColor2") into a second target. A parameter may carry the
// string annotation "ConvertPixelsToTexels" naming a float4 array of sample offsets given in pixels; at every
// device reset they become texture-coordinate offsets: x / back-buffer width, y / back-buffer height. The
// filter is not registered with the device event hub: its owner passes the reset on.

#include "engine/render/DeviceResource.h"
#include "engine/render/EffectRef.h"

#include <string>

class PostFilter : public DeviceResource {
public:
    // Takes the shared effect of the file.
    explicit PostFilter(const char* fileName);
    ~PostFilter() override = default;

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return S_OK; }
    HRESULT DeviceDestroyed() override { return S_OK; }
    // Finds the technique and converts the pixel offsets for the back buffer's size. The values
    // converted are always the effect file's own pixel values, however often the device is reset
    // and however many filters share the effect: they are never divided twice.
    HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    HRESULT DeviceLost() override { return S_OK; }

    ID3DXEffect* Effect() const { return m_effect.Effect(); }
    D3DXHANDLE Technique() const { return m_technique; }
    // Null when the file filters one image at a time.
    D3DXHANDLE PairTechnique() const { return m_pairTechnique; }
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
    EffectRef m_effect;
    D3DXHANDLE m_technique = nullptr;
    D3DXHANDLE m_pairTechnique = nullptr;
};
