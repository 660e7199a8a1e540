#pragma once
// One device on the null renderer for the whole run (no window, no GL): the mesh loaders and the
// model set-up build their buffers on it as they do on a drawing device.

#include <d3d9.h>

namespace fuzzsupport {

// The device, made on first use; aborts when it cannot be made.
IDirect3DDevice9* NullDevice();

} // namespace fuzzsupport
