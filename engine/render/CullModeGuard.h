#pragma once
// Draws the block it guards with clockwise faces culled: switches the cull mode to D3DCULL_CW when
// it is not, and puts the old mode back when the block ends (nothing to undo when it already was).

#include <d3d9.h>

class CullModeGuard {
public:
    explicit CullModeGuard(IDirect3DDevice9* device);
    ~CullModeGuard();
    CullModeGuard(const CullModeGuard&) = delete;
    CullModeGuard& operator=(const CullModeGuard&) = delete;

private:
    IDirect3DDevice9* m_device;
    DWORD m_saved = D3DCULL_CW;
};
