#pragma once
// Draws the block it guards in wireframe: switches the fill mode to wireframe when it is not, and
// puts the old mode back when the block ends (nothing to undo when it already was wireframe).

#include <d3d9.h>

class RenderStateGuard {
public:
    explicit RenderStateGuard(IDirect3DDevice9* device);
    ~RenderStateGuard();
    RenderStateGuard(const RenderStateGuard&) = delete;
    RenderStateGuard& operator=(const RenderStateGuard&) = delete;

private:
    IDirect3DDevice9* m_device;
    DWORD m_saved = D3DFILL_WIREFRAME;
};
