#pragma once
// The screensaver control tool: one command word on the command line, one action, no window.
//   "LaunchClose"   brings a running screensaver to the front and sends it WM_APP+15
//   "DeleteSaved"   deletes the screensaver's data folder (settings record, playlist)
//   "DefaultSaver"  makes the screensaver the desktop's screensaver
// The word is matched without regard to case; anything else does nothing but print the usage on
// stderr.

#include <windows.h>

// The tool's entry, given the command line without the program path. Always 0.
int WINAPI ControlToolMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
