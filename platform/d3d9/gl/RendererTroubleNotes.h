#pragma once
// What the OpenGL side notes for RendererTrouble (RendererTrouble.h).

namespace platform::d3d9 {

enum class MissingOpenGl {
    NoGlx, // the display has no GLX: no OpenGL at all
    OlderVersion, // the driver offers a version below 3.3
    DriverNotLoaded, // the library or the driver behind it could not be loaded or set a context up
    TooLittleMemory, // the address space left could not take the driver (DriverRoom.h)
};

// The context could not be made; version (10 * major + minor) with OlderVersion.
void NoteMissingOpenGl(MissingOpenGl why, int version = 0);
// What the last look at the driver's reserve found (DriverRoom::Short).
void NoteDriverRoom(bool shortOfRoom);

} // namespace platform::d3d9
