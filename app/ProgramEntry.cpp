#include "app/ProgramEntry.h"

// Plain values, set before any constructor runs.
HINSTANCE g_Instance = nullptr;
SaverApp* g_App = nullptr;
HWND g_MainWindow = nullptr;
HWND g_FoundWindow = nullptr;
