#pragma once
// The native (SDL) side of top-level windows: made with SDL_WINDOW_OPENGL so that the Direct3D
// layer can draw into them, kept at the window's client position and size.

#include "platform/win32/user/WindowTable.h"

namespace platform::user {

// Makes the native window of a top-level window, or the X child of a foreign parent. Returns false
// only when a foreign parent cannot hold a window; without video the window just stays native-less.
bool CreateNativeWindow(Window& window);
void DestroyNativeWindow(Window& window);
// Moves and sizes the native window to the window's client area.
void NativeApplyBounds(Window& window);
// Decorations and resizability follow the style.
void NativeApplyStyle(Window& window);
void NativeApplyTitle(Window& window);
void NativeShow(Window& window, bool show);
void NativeMinimize(Window& window);
void NativeMaximize(Window& window);
void NativeRestore(Window& window);
void NativeRaise(Window& window, bool focus);
void NativeSetTopmost(Window& window, bool topmost);

} // namespace platform::user
