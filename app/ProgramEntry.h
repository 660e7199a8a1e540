#pragma once
// The screensaver program's entry and the globals of the composition that live for the whole run:
// the module instance, the application object and its main window, and the result of the
// running-instance search. The run mode and the folders are the program's globals below it.

#include "services/ProgramGlobals.h"

#include <windows.h>

class SaverApp;

extern HINSTANCE g_Instance;
// The one application object (set by WinMain before the command line is parsed) and its window
// (set once the window exists).
extern SaverApp* g_App;
extern HWND g_MainWindow;
// A running screensaver window found at start-up.
extern HWND g_FoundWindow;

// The program's entry: from the install path in the registry to the end of the message loop.
// Returns 0 when the program leaves early, 1 when its install folder cannot be used (after one box
// saying so), otherwise the message loop's result.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
