#pragma once
// Owned top-level windows on X: the window manager learns a window's owner as its transient-for,
// and so keeps the window with its owner (above it, minimised and closed with it).

struct SDL_Window;

namespace platform::user {

// The X window of an SDL window; 0 when it has none (another video driver).
unsigned long NativeXWindow(SDL_Window* window);
// Marks the SDL window as transient for the X window owner; false when it cannot be done.
bool SetNativeOwner(SDL_Window* window, unsigned long owner);

} // namespace platform::user
