#pragma once
// Resources built into a program (what a Windows program carries in its resource section): the
// program registers them at start-up, before it loads them by number.
//
//     static const ACCEL kKeys[] = { { FVIRTKEY, VK_ESCAPE, 40006 }, ... };
//     platform::RegisterAcceleratorTable(113, kKeys, 5);
//     ... LoadAcceleratorsA(instance, MAKEINTRESOURCE(113));

#include <winuser.h>

#include <cstdint>

namespace platform {

// Accelerator table `id` (replaces one registered before under the same number).
void RegisterAcceleratorTable(int id, const ACCEL* entries, int count);
// Icon `id`: width x height pixels, 32-bit B, G, R, A bytes, top row first.
void RegisterIconResource(int id, int width, int height, const uint32_t* pixels);

} // namespace platform
