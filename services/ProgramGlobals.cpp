#include "services/ProgramGlobals.h"

// The program's globals in the order they come into being; the rest of the program's globals take
// their places in this sequence as they are written. No constructor here touches the registry or
// the file system: WinMain fills the folders.
std::string g_ModeText;
PathBuffer g_InstallFolder;
PathBuffer g_DataFolder;

// A plain value, set before any constructor runs.
SaverMode g_SaverMode = SaverMode::Run;
