#pragma once
// Finding a window of any program of this user by class and title (without regard to case),
// among the top-level windows first and then at any depth, and bringing it to the front.

#include <windows.h>

// Null class or title: any matches. With activate, a window that is not already the foreground
// program's (or is minimised) is restored, brought to the top and made the foreground window.
// Returns the window to talk to, or null when there is none.
HWND FindAndActivateWindow(const char* className, const char* title, bool activate);

// The enumeration callback behind it: stores a match and ends the enumeration, otherwise searches
// the window's children and goes on.
BOOL CALLBACK FindWindowProc(HWND window, LPARAM unused);
