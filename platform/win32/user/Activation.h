#pragma once
// Which top-level window is active (has the keyboard) and which window has the focus, with the
// messages Windows sends when that changes: WM_ACTIVATEAPP to every top-level window of the
// program when the program as a whole gains or loses the keyboard, WM_ACTIVATE to the window,
// WM_KILLFOCUS / WM_SETFOCUS to the focus windows.

#include "platform/win32/user/WindowTable.h"

namespace platform::user {

void ActivateWindow(const WindowPtr& topLevel);
// The program loses the keyboard to another program.
void DeactivateProgram();
// A window going away stops being active, focused or captured (no messages: it is being destroyed).
void ForgetWindowState(HWND hwnd);
HWND ActiveTopLevel();

} // namespace platform::user
