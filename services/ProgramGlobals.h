#pragma once
// The globals of the whole run that every layer may read: the run mode the command line chose
// and the install and data folders. The program's entry sets them.

#include "engine/io/PathBuffer.h"

#include <cstdint>
#include <string>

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
