#pragma once
// Hooks for tests of the Direct3D layer and of code that uses it (platform-internal; system code
// never includes this header).

#include <d3d9.h>

#include <string>
#include <vector>

namespace platform::d3d9 {

// Devices created from now on draw nothing and need no GL (unit tests of system code): resources,
// locks, states and reference counts work as usual. false returns to OpenGL.
void UseNullRenderer(bool useNull);

// Effects loaded from now on are built as on a renderer whose programs cannot read their targets
// (their techniques that need it do not validate); true returns to what the renderer can do.
void AllowFramebufferFetch(bool allowed);

// The device becomes lost at its `presents`-th Present from now (1: the next one), which reports
// D3DERR_DEVICELOST as when a full-screen device loses focus. TestCooperativeLevel then answers
// D3DERR_DEVICELOST `lostPolls` times, then D3DERR_DEVICENOTRESET until a Reset succeeds.
void ScheduleDeviceLoss(IDirect3DDevice9* device, UINT presents, UINT lostPolls = 1);

// How many operations the device has handed to its renderer (every GL call goes through one; none
// is handed over while the device is lost).
unsigned long long RendererCallCount(IDirect3DDevice9* device);

// What the device has asked of its renderer so far. A target switch is a clear or draw whose
// render targets or depth buffer differ from the previous one's (GL binds another framebuffer
// there, and a tiled software rasterizer finishes all work queued for the old one); a copy between
// surfaces, a read-back and Present each leave the next draw to switch again.
struct DeviceCounters {
    unsigned long long targetSwitches = 0;
    unsigned long long clears = 0;
    unsigned long long draws = 0;
};
DeviceCounters GetDeviceCounters(IDirect3DDevice9* device);

// A line per object of the device that a caller still holds (what keeps a released device's count
// above 0).
std::vector<std::string> LiveObjects(IDirect3DDevice9* device);

// The device cursor as set by SetCursorProperties, ShowCursor and SetCursorPosition.
struct DeviceCursor {
    bool visible = false;
    UINT hotSpotX = 0;
    UINT hotSpotY = 0;
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels; // 0xAARRGGBB, top row first
    int x = 0;
    int y = 0;
};
DeviceCursor GetDeviceCursor(IDirect3DDevice9* device);

// Presents the device's back buffer into `area` of a hidden native window of width x height made
// for the purpose (a GL window, or one without GL that is composed in memory), as Present does for
// a device window, and reads back what the window shows (0xAARRGGBB, top row first). False when no
// such window can be made here.
bool PresentIntoTestWindow(IDirect3DDevice9* device, int width, int height, const RECT& area, bool glWindow,
    std::vector<DWORD>* shown);

} // namespace platform::d3d9
