#pragma once
// Refusing a second copy: a screensaver window (class and title, without regard to case) anywhere
// in the window tree of this user's programs, a preview inside another program's window included.

#include <windows.h>

// The window-enumeration callback: stores a matching window in g_FoundWindow and ends the
// enumeration; otherwise searches the window's children and goes on.
BOOL CALLBACK FindRunningInstance(HWND window, LPARAM unused);

// Searches the top-level windows, then the whole tree; sets and returns g_FoundWindow.
HWND SearchRunningInstance();
