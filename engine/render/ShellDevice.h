#pragma once
// The shell's current device: the Direct3D device the application shell runs on, published when
// the device is created and cleared before it is destroyed. Code that makes device objects outside
// the device hooks (the texture manager and its texture creation) takes the device from here. No
// reference is held: the shell owns the device.

#include <d3d9.h>

IDirect3DDevice9* GetShellDevice();
void SetShellDevice(IDirect3DDevice9* device);
