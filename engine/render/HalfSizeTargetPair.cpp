/*
 * Both half-size targets are made again at every reset and dropped at every loss, and each pair
 * stays registered with the device event hub for as long as it lives.
 */
#include "engine/render/HalfSizeTargetPair.h"

#include "engine/render/DeviceEventHub.h"

HalfSizeTargetPair::HalfSizeTargetPair()
{
    DeviceEventHub::Instance().Register(this);
}

HalfSizeTargetPair::~HalfSizeTargetPair()
{
    DeviceEventHub::Instance().Unregister(this);
}

HRESULT HalfSizeTargetPair::DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    if (!backBuffer)
        return S_OK;
    // Integer halves: a 1366 x 768 back buffer gives 683 x 384 targets, and an odd width of 1367
    // also gives 683.
    const UINT width = backBuffer->Width / 2, height = backBuffer->Height / 2;
    m_first = StrongHandle<RenderTarget>(new RenderTarget(width, height, device, D3DFMT_A8R8G8B8));
    m_second = StrongHandle<RenderTarget>(new RenderTarget(width, height, device, D3DFMT_A8R8G8B8));
    return S_OK;
}

HRESULT HalfSizeTargetPair::DeviceLost()
{
    m_first.Reset();
    m_second.Reset();
    return S_OK;
}

FishTargetPair& FishTargetPair::Instance()
{
    static FishTargetPair pair;
    return pair;
}

RenderTargetPair& RenderTargetPair::Instance()
{
    static RenderTargetPair pair;
    return pair;
}
