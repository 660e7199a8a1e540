#pragma once
// Why the renderer cannot draw, in words for the program's user. A program whose Direct3D start
// failed adds them to its own message, which alone says no more than that no device was found:
// the user learns what is missing and what to do about it.

#include <string>

namespace platform::d3d9 {

// What keeps the renderer from drawing, with what the user can do: OpenGL 3.3 is missing (this
// display offers no GLX, the driver offers an older version, or it could not be loaded), or too
// little memory is left for the driver. Empty before the renderer was asked for, and while
// nothing keeps it.
std::string RendererTrouble();

} // namespace platform::d3d9
