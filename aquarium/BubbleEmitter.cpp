#include "aquarium/BubbleEmitter.h"

#include "engine/render/DeviceEventHub.h"

BubbleEmitter& BubbleEmitter::Instance()
{
    static BubbleEmitter emitter;
    return emitter;
}

BubbleEmitter::BubbleEmitter()
{
    DeviceEventHub::Instance().Register(this);
}

int BubbleEmitter::Update()
{
    return 0;
}

HRESULT BubbleEmitter::Render(IDirect3DDevice9*, const SceneCamera&)
{
    return S_OK;
}

HRESULT BubbleEmitter::DeviceCreated(IDirect3DDevice9*)
{
    return S_OK;
}

HRESULT BubbleEmitter::DeviceDestroyed()
{
    return S_OK;
}

HRESULT BubbleEmitter::DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    return S_OK;
}

HRESULT BubbleEmitter::DeviceLost()
{
    return S_OK;
}
