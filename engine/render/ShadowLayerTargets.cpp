/*
 * Keeps two program-wide sets of four colour layers, each made on the first call to its accessor
 * and registered with the device event hub while it lives; a reset makes the layers at the back
 * buffer's size, a loss drops them, and Complete tells whether all four exist with surfaces.
 */
#include "engine/render/ShadowLayerTargets.h"

#include "engine/render/DeviceEventHub.h"

ShadowLayerTargets& ShadowLayerTargets::Instance()
{
    static ShadowLayerTargets targets;
    return targets;
}

ShadowLayerTargets& ShadowLayerTargets::Ahead()
{
    static ShadowLayerTargets targets;
    return targets;
}

ShadowLayerTargets::ShadowLayerTargets()
{
    DeviceEventHub::Instance().Register(this);
}

ShadowLayerTargets::~ShadowLayerTargets()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT ShadowLayerTargets::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    // Without a back-buffer description no size is known, so the layers stay as they are.
    if (!backBuffer)
        return S_OK;
    for (auto& layer : m_layers)
        layer
            = std::make_unique<RenderTarget>(backBuffer->Width, backBuffer->Height, device, D3DFMT_A8R8G8B8);
    return S_OK;
}

HRESULT ShadowLayerTargets::DeviceLost()
{
    for (auto& layer : m_layers)
        layer.reset();
    return S_OK;
}

bool ShadowLayerTargets::Complete() const
{
    for (const auto& layer : m_layers) {
        if (!layer || !layer->Surface())
            return false;
    }
    return true;
}
