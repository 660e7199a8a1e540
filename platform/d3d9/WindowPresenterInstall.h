#pragma once
// The one call the window layer makes of the Direct3D layer: windows painted before any device
// exists (a message box at start) need the presenter that shows every window, which is otherwise
// made with the first Direct3D object.

namespace platform::d3d9 {

// Registers the presenter with the window layer when the renderer is OpenGL (once; later calls
// do nothing).
void InstallWindowPresenter();

} // namespace platform::d3d9
