#pragma once
// Reading any surface, render targets included (platform-internal: D3DX copies from targets, and
// tests read back what was drawn).

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace platform::d3d9 {

// The surface's pixels in its own format, top row first, *pitch bytes a row. False for depth
// surfaces and while the device is lost.
bool ReadSurfacePixels(IDirect3DSurface9* surface, std::vector<uint8_t>* pixels, UINT* pitch);

} // namespace platform::d3d9
