#pragma once
// The display adapters: one per SDL display, with its desktop mode and full-screen modes.

#include <d3d9types.h>

#include <string>
#include <vector>

namespace platform::d3d9 {

struct AdapterInfo {
    int display = 0; // SDL display index
    std::string name;
    D3DDISPLAYMODE desktop = {};
    std::vector<D3DDISPLAYMODE> modes; // sorted by width, height, format, refresh rate
};

// Opens SDL's video subsystem (once per process); false when there is no display at all.
bool OpenVideo();

// The adapters of the SDL displays. A display that reports no usable modes (SDL's offscreen
// driver) gets the common modes up to its desktop size.
std::vector<AdapterInfo> EnumerateAdapters();

// The adapter's current desktop mode (it may change while the program runs).
D3DDISPLAYMODE CurrentDesktopMode(const AdapterInfo& adapter);

// The adapter format of an SDL pixel format.
D3DFORMAT DisplayFormatOf(unsigned sdlPixelFormat);

} // namespace platform::d3d9
