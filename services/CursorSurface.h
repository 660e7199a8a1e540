#pragma once
// Windows cursors as Direct3D cursor images, and plain surfaces on the device the saver publishes.

#include <d3d9.h>
#include <windows.h>

// The device the saver application publishes while it has one (null otherwise); the helpers below
// and other subsystems make their surfaces on it.
extern IDirect3DDevice9* g_PublishedDevice;

// Makes `cursor` the device's cursor (SetCursorProperties). With watermark set, a small mark is
// laid over its top-left corner. D3DERR_INVALIDCALL without a device or a readable cursor.
HRESULT SetDeviceCursor(IDirect3DDevice9* device, HCURSOR cursor, bool watermark);

// The cursor's picture as an A8R8G8B8 scratch surface of the published device, with its hot spot;
// what *surface held before is released. D3DERR_INVALIDCALL without a device or an out pointer.
HRESULT SurfaceFromCursor(IDirect3DSurface9** surface, POINT* hotSpot, HCURSOR cursor);
// The same for the class cursor of the window (the arrow when the class has none).
HRESULT CreateClassCursorSurface(IDirect3DSurface9** surface, POINT* hotSpot, HWND window);

// An off-screen plain surface of the published device.
HRESULT CreateOffscreenSurface(
    IDirect3DSurface9** surface, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);
