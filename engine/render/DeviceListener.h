#pragma once
// The two halves of what a device-bound object hears: creation and destruction of the device
// (managed resources are made and released there), and its loss and reset (default-pool resources
// are released on loss and made again on reset). An event with nothing to do returns S_OK.

#include <d3d9.h>

class DeviceListener {
public:
    virtual HRESULT DeviceCreated(IDirect3DDevice9* device) = 0;
    virtual HRESULT DeviceDestroyed() = 0;
    virtual ~DeviceListener() = default;
};

class DeviceResetListener {
public:
    // backBuffer describes render target 0 of the device.
    virtual HRESULT DeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) = 0;
    virtual HRESULT DeviceLost() = 0;
    virtual ~DeviceResetListener() = default;
};
