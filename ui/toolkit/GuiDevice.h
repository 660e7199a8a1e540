#pragma once
// The Direct3D device the GUI draws with: published by the application when its device is made
// and cleared when the device is destroyed (null in between). Not counted: the application keeps
// the device alive while it is published.

#include <d3d9.h>

extern IDirect3DDevice9* g_GuiDevice;
