#pragma once
// The screensaver program's entry and the globals that live for the whole run: the run mode the
// command line chose, the install and data folders, the module instance, the application object
// and its main window, and the result of the running-instance search.

#include "engine/io/PathBuffer.h"

#include <windows.h>

#include <cstdint>
#include <string>

class SaverApp;

// The run mode chosen by the screensaver switch on the command line.
enum class SaverMode : int32_t {
    Configure = 0, // c or C: the settings window
    Preview = 1, // p or P: a small child window inside the host's window
    Run = 2, // s, S, no switch, or any other character after the switch sign
    Test = 3, // t or T
    Password = 4, // a or A
};

extern SaverMode g_SaverMode;
// The switch as seen ("s", "S", "cC", "Other", ...); only the exit-on-input rule reads it.
extern std::string g_ModeText;
// The install folder (from the App Paths value, ending in "\"; empty without one) and the per-user
// data folder (ending in "\" unless empty).
extern PathBuffer g_InstallFolder;
extern PathBuffer g_DataFolder;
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
